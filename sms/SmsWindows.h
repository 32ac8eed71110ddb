#pragma once

// Registers every window class of the SMS folder by its class name.
void registerSmsWindows();
