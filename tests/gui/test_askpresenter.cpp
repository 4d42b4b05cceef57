// The message boxes as the user sees them: Polish buttons, Enter takes the default, Esc the safe answer.
#include "UiTestSupport.h"

#include "gui/widgets/Ask.h"
#include "support/TestSupport.h"
#include "gui/widgets/AnswerBox.h"
#include "gui/widgets/AskPresenter.h"

#include <QMessageBox>

#include <gtest/gtest.h>

// Runs the installed presenter for each button set and key, then checks the answer that comes
// back, the title and text shown, and the set of button captions.
TEST(AskPresenter, KeysGiveTheExpectedAnswers)
{
    // One case: the buttons asked for, the key pressed in the open box, the answer that key must
    // produce, and the captions expected in any order.
    struct TCase
    {
        AskButtons buttons;
        Qt::Key key;
        AskAnswer answer;
        QStringList captions;
    };
    const TCase cases[] = {
        {AskButtons::YesNo, Qt::Key_Return, AskAnswer::Yes, {"&Tak", "&Nie"}},
        {AskButtons::YesNo, Qt::Key_Escape, AskAnswer::No, {"&Tak", "&Nie"}},
        {AskButtons::YesNoCancel, Qt::Key_Escape, AskAnswer::Cancel, {"&Tak", "&Nie", "Anuluj"}},
        {AskButtons::OkCancel, Qt::Key_Return, AskAnswer::Ok, {"OK", "Anuluj"}},
        {AskButtons::OkCancel, Qt::Key_Escape, AskAnswer::Cancel, {"OK", "Anuluj"}},
        {AskButtons::Ok, Qt::Key_Escape, AskAnswer::Ok, {"OK"}},
        {AskButtons::Ok, Qt::Key_Return, AskAnswer::Ok, {"OK"}},
    };
    AskRecorder recorder;
    // The presenter is installed once, before the loop, so every case goes through the same real
    // message box.
    AskPresenter::install();
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.key));
        QString title, text;
        QStringList captions;
        // Ask::show does not return until the box is answered, so the box is read and the key is
        // sent from this step, which runs while the box is modal.
        OnModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // An ASSERT here leaves only the lambda, so title, text and captions stay empty and
            // the checks after Ask::show fail.
            ASSERT_TRUE(box);
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            // Return takes the default button and Escape the safe one. For example, YesNo with
            // Escape must give No, and Ok alone gives Ok for both keys.
            QTest::keyClick(box, c.key);
        });
        const AskAnswer answer = Ask::show({QStringLiteral("Pytanie"), AskIcon::Question,
                                            QStringLiteral("Czy wydruk jest poprawny?"), c.buttons});
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(title, QStringLiteral("Pytanie"));
        EXPECT_EQ(text, QStringLiteral("Czy wydruk jest poprawny?"));
        // Both lists are sorted so that only the set of captions is compared, whatever order
        // buttons() lists them in.
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
    }
    // Empty presenters are set after the loop so that the install above does not carry over into
    // later tests.
    Ask::setPresenter({});
    Ask::setChoicePresenter({});
    // Stops the modal watching started by OnModal in the loop.
    StopModalWatchers();
}

// The core's answers become the boxes the windows showed before the core stopped showing them.
TEST(AnswerBox, EachAnswerBecomesItsBox)
{
    // One case: the core's answer, the title the caller asks for, the icon passed in, and the
    // title the box must show. An empty shownTitle means no box at all.
    struct TCase
    {
        TAnswer answer;
        QString title; // as the place showing it asks; empty for the standard one
        AskIcon icon;
        QString shownTitle; // empty: no box
    };
    // With the standard title, done() shows nothing, refused shows "Uwaga" and failed shows
    // "Błąd". An explicit title wins, so refused with kTitleError shows "Błąd".
    const TCase cases[] = {
        {TAnswer::done(), {}, AskIcon::Error, {}},
        {TAnswer::refused(QStringLiteral("zakres")), {}, AskIcon::Error, QStringLiteral("Uwaga")},
        {TAnswer::failed(QStringLiteral("zapis: błąd"), QStringLiteral("disk I/O error")), {}, AskIcon::Error,
         QStringLiteral("Błąd")},
        {TAnswer::refused(QStringLiteral("numer")), Ask::kTitleError, AskIcon::Error, QStringLiteral("Błąd")},
        {TAnswer::failed(QStringLiteral("import\rpowód")), Ask::kTitleMessage, AskIcon::Error, QStringLiteral("Komunikat")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(qPrintable(c.answer.Message));
        // A fresh recorder for each case, so shown() holds only the boxes from this case.
        AskRecorder boxes;
        ShowAnswer(c.answer, c.title, c.icon);
        if (c.shownTitle.isEmpty()) {
            EXPECT_TRUE(boxes.shown().isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).title, c.shownTitle);
        EXPECT_EQ(boxes.shown().at(0).icon, c.icon);
        EXPECT_EQ(boxes.shown().at(0).text, c.answer.Message); // the reason is part of the message, never added
        // Every answer box offers only OK, whatever the kind of answer.
        EXPECT_EQ(boxes.shown().at(0).buttons, AskButtons::Ok);
    }

    // An XMZ document's fault: a plain box with the program's title.
    AskRecorder boxes;
    // The message keeps its \r\n line break and its quotes, and the box must show it unchanged.
    ShowXmzFault(QStringLiteral("Błąd struktury pliku XMZ.\r\nBrak znacznika: \"recepty\"."));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Solvira 4.50"));
    // An XMZ fault gets no icon and the program's title, unlike the answer boxes above.
    EXPECT_EQ(boxes.shown().at(0).icon, AskIcon::None);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Błąd struktury pliku XMZ.\r\nBrak znacznika: \"recepty\"."));
}
