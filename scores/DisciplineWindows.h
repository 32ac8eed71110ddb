#pragma once

// Registers the discipline windows by their class names.
void registerDisciplineWindows();
