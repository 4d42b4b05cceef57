// The form settings as the data folder's settings row holds them (defaults without a row).
#pragma once

#include "document/svFormSettings.h"

// Reads the settings row of the open store (this workstation's on a server).
TFormSettings FormSettingsFromStore();
