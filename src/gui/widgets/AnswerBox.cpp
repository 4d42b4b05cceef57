/*
 * Turns a core answer into an Ask box and skips answers that are done; without a given title, a
 * refusal is titled "Uwaga" and any other failure "Błąd".
 */
#include "gui/widgets/AnswerBox.h"

#include "base/svGlobals.h"

void ShowAnswer(const TAnswer& answer, const QString& title, AskIcon icon)
{
    if (answer.Ok())
        return;
    QString shownTitle = title;
    if (shownTitle.isEmpty())
        shownTitle = answer.Outcome == TAnswer::Refused ? Ask::kTitleRefused : Ask::kTitleError;
    Ask::show({shownTitle, icon, answer.Message, AskButtons::Ok});
}

void ShowXmzFault(const QString& message)
{
    Ask::show({ProgramTitle(), AskIcon::None, message, AskButtons::Ok});
}
