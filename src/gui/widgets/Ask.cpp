/*
 * One process-wide AskState sits behind every box. show and choose first record the box when
 * recording is on, then take the next answer from their own test queue, then ask the installed
 * presenter, and only then fall back to a default. Queued answers and queued choices are separate
 * lists, so a queued choice never answers a plain box. The shorthands only fix a title, icon and
 * button set before calling show.
 */
#include "gui/widgets/Ask.h"

namespace
{
struct AskState
{
    Ask::Presenter presenter;
    Ask::ChoicePresenter choicePresenter;
    QList<AskAnswer> queue;
    QList<int> choiceQueue;
    QList<AskBox> shown;
    bool recording = false;
};

AskState& state()
{
    // A function-local static is built on first use, so calls made before any setup find empty
    // queues and no presenter.
    static AskState s;
    return s;
}

AskAnswer defaultAnswer(AskButtons buttons)
{
    switch (buttons) {
    case AskButtons::YesNo:
    case AskButtons::YesNoCancel:
        return AskAnswer::Yes;
    default:
        return AskAnswer::Ok;
    }
}
} // namespace

namespace Ask
{
AskAnswer show(const AskBox& box)
{
    auto& s = state();
    if (s.recording)
        s.shown.append(box);
    if (!s.queue.isEmpty())
        return s.queue.takeFirst();
    if (s.presenter)
        return s.presenter(box);
    // With no queue and no presenter, YesNo and YesNoCancel answer Yes and every other button set
    // answers Ok.
    return defaultAnswer(box.buttons);
}

int choose(const AskBox& box)
{
    auto& s = state();
    if (s.recording)
        s.shown.append(box);
    if (!s.choiceQueue.isEmpty())
        return s.choiceQueue.takeFirst();
    if (s.choicePresenter)
        return s.choicePresenter(box);
    return box.choice;
}

void error(const QString& text)
{
    show({kTitleError, AskIcon::Error, text, AskButtons::Ok});
}

void refused(const QString& text)
{
    show({kTitleRefused, AskIcon::Error, text, AskButtons::Ok});
}

void warning(const QString& text)
{
    show({kTitleWarning, AskIcon::Warning, text, AskButtons::Ok});
}

void information(const QString& text)
{
    show({kTitleInfo, AskIcon::Information, text, AskButtons::Ok});
}

bool question(const QString& text)
{
    return show({kTitleQuestion, AskIcon::Question, text, AskButtons::YesNo}) == AskAnswer::Yes;
}

void setPresenter(Presenter presenter)
{
    state().presenter = std::move(presenter);
}

void setChoicePresenter(ChoicePresenter presenter)
{
    state().choicePresenter = std::move(presenter);
}

void setRecording(bool on)
{
    state().recording = on;
    // Turning recording off also drops the boxes kept so far, so a later shown() starts empty.
    if (!on)
        state().shown.clear();
}

bool recording()
{
    return state().recording;
}

void queueAnswer(AskAnswer answer)
{
    state().queue.append(answer);
}

void queueChoice(int index)
{
    state().choiceQueue.append(index);
}

void clearQueue()
{
    state().queue.clear();
    state().choiceQueue.clear();
}

int queuedCount()
{
    return int(state().queue.size() + state().choiceQueue.size());
}

QList<AskBox> shown()
{
    return state().shown;
}

void clearShown()
{
    state().shown.clear();
}
} // namespace Ask
