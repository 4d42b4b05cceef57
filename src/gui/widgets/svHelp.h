// Help: the topic pages of data/help, shown in the program's own help window. Every window that
// offers help calls ShowHelpTopic; none of them needs to know the help window itself.
#pragma once

#include <QList>
#include <QString>

class TFormHelp;

// A topic of the help and its title in the contents list.
struct THelpTopic
{
    int number;
    QString title;
};

// The topics in the order of the contents list; the first is the contents page itself.
const QList<THelpTopic>& HelpTopics();

// The file of a help topic; empty when it is not shipped.
QString HelpTopicFile(int topic);

// Opens the help window at a topic and brings it to the front. There is one help window, made on
// the first call and reused; while a modal dialog runs it belongs to that dialog, so that it can
// be used beside it.
void ShowHelpTopic(int topic);

// The help window when it has been made and still exists, else null.
TFormHelp* HelpWindow();
