#pragma once

// Registers the windows of the shell folder by class name.
void registerShellWindows();
