/*
 * Asks for the store server's password in a modal dialog. AskServerPassword builds the "user@host"
 * text from the connection, runs the dialog, and passes back what was typed only when OK is
 * pressed.
 */
#include "gui/app/TFormHasloSerwera.h"

#include "store/svServerConnection.h"
#include "ui_TFormHasloSerwera.h"


TFormHasloSerwera::TFormHasloSerwera(const QString& account, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormHasloSerwera>())
{
    ui->setupUi(this);
    ui->LabelKonto->setText(account);
    connect(ui->BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // The field takes the focus, so typing starts on the password itself.
    ui->EdHaslo->setFocus();
}

TFormHasloSerwera::~TFormHasloSerwera() = default;

QString TFormHasloSerwera::Password() const
{
    return ui->EdHaslo->text();
}

bool AskServerPassword(const TServerConnection& connection, QString* password)
{
    // libpq's defaults when the connection leaves them out: the login name and the local socket.
    const QString user = connection.user.isEmpty() ? qEnvironmentVariable("USER") : connection.user;
    const QString host = connection.host.isEmpty() ? QStringLiteral("localhost") : connection.host;
    TFormHasloSerwera dialog(user + QLatin1Char('@') + host);
    // Cancel or closing the window returns false and leaves *password as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *password = dialog.Password();
    return true;
}
