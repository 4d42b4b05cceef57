// The windows' one way of showing what the core answered.
#pragma once

#include "base/Answer.h"
#include "gui/widgets/Ask.h"

// Shows the answer's message in a box: a refusal under "Uwaga", a failure under "Błąd", both
// with the error icon, unless the place showing it has its own title (and icon). An answer that
// is done shows nothing.
void ShowAnswer(const TAnswer& answer, const QString& title = QString(), AskIcon icon = AskIcon::Error);

// A fault of an XMZ document as the document reader shows it: a plain box with the program's
// title, no icon.
void ShowXmzFault(const QString& message);
