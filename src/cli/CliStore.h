// Opening the store for a solvira-cli command.
#pragma once

#include "cli/Cli.h"
#include "store/svSchema.h"

// Enters the data folder and opens the chosen store (svStoreChoice.h): the server, or the folder's
// file, which is created when missing, checked and upgraded; false
// after reporting the failure (exit 3). A command that only reads (TStoreUse::Read) still runs on
// a damaged store, after saying on stderr that it is damaged; every other command is refused there.
bool OpenCliStore(CliContext& ctx, int* exitCode, Schema::TStoreUse use = Schema::TStoreUse::Write);
