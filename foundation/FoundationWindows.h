#pragma once

// Registers the base windows that are opened by class name themselves (the
// student pick list).
void registerFoundationWindows();
