#include "gui/app/TFormAbout.h"

#include "gui/widgets/svShellWidgets.h"
#include "ui_TFormAbout.h"

#include <QFile>
#include <QScreen>
#include <QUrl>

#include <algorithm>

namespace
{
// What a window manager's title bar usually takes, in points.
constexpr int kTitleBar = 32;
} // namespace

TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormAbout>())
{
    ui->setupUi(this);
    // On a short screen (a laptop at 150%) the picture gives up what the window lacks, keeping its
    // proportions, so the texts and the button stay whole; the window manager's title bar is allowed for.
    QSize picture(600, 240);
    int height = 512;
    if (const QScreen* screen = this->screen()) {
        const int lacking = height + kTitleBar - screen->availableGeometry().height();
        if (lacking > 0) {
            picture = picture.scaled(picture.width(), std::max(picture.height() - lacking, 80), Qt::KeepAspectRatio);
            height -= std::min(lacking, 240 - picture.height());
        }
    }
    ui->ImageAbout->setMinimumSize(picture);
    setFixedSize(665, height);
    ui->ImageAbout->setPixmap(SolviraArtwork(QStringLiteral("about"), picture, devicePixelRatioF()));
    ui->LinkLabelWww->setText(QString::fromLatin1(kWebMaker));
    connect(ui->LinkLabelWww, &TLinkLabel::clicked, this, [] { OpenShellUrl(QUrl(QString::fromLatin1(kWebMaker))); });
    connect(ui->BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // The list of changes is read from the working folder; without the file the tab stays empty.
    QFile changes(QStringLiteral("zmiany.txt"));
    if (changes.open(QIODevice::ReadOnly))
        ui->RichEditZmiany->setPlainText(QString::fromUtf8(changes.readAll()));
}

TFormAbout::~TFormAbout() = default;
