#pragma once

// Registers the tuition and canteen windows by class name.
void registerTuitionWindows();
