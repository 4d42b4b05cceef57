// Every modal message box of the program goes through Ask, so tests can answer boxes from a
// queue and, once they turn recording on, inspect each one that was shown. The core never shows
// anything: it answers (base/Answer.h) and the windows show. The program installs a presenter
// that shows a real box; without one nothing is shown.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

enum class AskIcon { Information, Warning, Error, Question, None };

enum class AskButtons { Ok, YesNo, YesNoCancel, OkCancel };

enum class AskAnswer { Ok, Yes, No, Cancel };

struct AskBox
{
    QString title;
    AskIcon icon = AskIcon::Information;
    QString text;
    AskButtons buttons = AskButtons::Ok;
    // An address the user may need to copy (a web page, an e-mail): the box lets it be
    // selected and offers to put it on the clipboard.
    QString address = {};
    // A choice (Ask::choose): the entries offered under the text, and the one chosen at first.
    QStringList choices = {};
    int choice = 0;
};

namespace Ask
{
// The standard titles of the program's boxes.
inline const QString kTitleError = QStringLiteral("Błąd");
inline const QString kTitleRefused = QStringLiteral("Uwaga");
inline const QString kTitleWarning = QStringLiteral("Ostrzeżenie");
inline const QString kTitleQuestion = QStringLiteral("Pytanie");
inline const QString kTitleInfo = QStringLiteral("Informacja");
inline const QString kTitleMessage = QStringLiteral("Komunikat");

// Shows a box (or takes the next queued answer); records it when recording is on.
AskAnswer show(const AskBox& box);

// Shorthands for the fixed kinds of box.
void error(const QString& text);                          // "Błąd", error icon
void refused(const QString& text);                        // "Uwaga", error icon
void warning(const QString& text);                        // "Ostrzeżenie", warning icon
void information(const QString& text);                    // "Informacja", information icon
bool question(const QString& text);                       // "Pytanie", Yes/No; true on Yes

// A modal choice of one of box.choices, box.text its label: the index chosen, or -1 when it
// was cancelled. Recorded among the shown boxes like any other.
int choose(const AskBox& box);

// The GUI installs the function that really shows a box. Without one the answer is the
// box's default: Ok, or Yes for questions, box.choice for a choice.
using Presenter = std::function<AskAnswer(const AskBox&)>;
void setPresenter(Presenter presenter);
using ChoicePresenter = std::function<int(const AskBox&)>;
void setChoicePresenter(ChoicePresenter presenter);

// Test hooks: queued answers are used first, one per box, without showing anything. Boxes are
// kept for shown() only while recording is on; the running program keeps none.
void setRecording(bool on);
bool recording();
void queueAnswer(AskAnswer answer);
void queueChoice(int index); // answers the next choice
void clearQueue();
int queuedCount();
QList<AskBox> shown();
void clearShown();
} // namespace Ask
