// The help window: the topic pages with a contents list, back and forward through the pages seen,
// and a search within the page shown.
#pragma once

#include <QWidget>

#include <memory>

class QUrl;
namespace Ui
{
class TFormHelp;
}

class TFormHelp : public QWidget
{
    Q_OBJECT
public:
    explicit TFormHelp(QWidget* parent = nullptr);
    ~TFormHelp() override;

    // Shows the page of a topic; false when the topic has no page.
    bool ShowTopic(int topic);
    // The topic of the page shown, 0 when the page is none of the topics.
    int Topic() const;
    // The next or previous place of the search text on the page, going round at its ends. When
    // there is none, the "nie znaleziono" note shows and false is returned.
    bool FindNext();
    bool FindPrevious();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openLink(const QUrl& link);
    void pageShown(const QUrl& source);
    static int topicOf(const QUrl& source);
    bool find(bool backward, bool fromSelectionStart);

    std::unique_ptr<Ui::TFormHelp> ui;
};
