// What the window shows while a write waits for another program's lock on the store: a busy cursor
// and a short note saying what it waits for (in the main window's status bar, or in a small
// non-modal note before the window exists).
#pragma once

// Installs the notice for the store's writes (Db::SetWaitNotice); Remove takes it away again.
void InstallStoreWaitNote();
void RemoveStoreWaitNote();
// Shows (true) or hides (false) the note; exposed for tests.
void ShowStoreWaitNote(bool waiting);
// The note's text.
extern const char* const kStoreWaitText;
