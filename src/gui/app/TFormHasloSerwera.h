// The password for the store's server, asked at start when the server wants one that neither the
// connection, ~/.pgpass nor the service file gave. Kept in memory only.
#pragma once

#include <QDialog>

#include <memory>

struct TServerConnection;

namespace Ui
{
class TFormHasloSerwera;
}

class TFormHasloSerwera : public QDialog
{
    Q_OBJECT
public:
    // account: who logs in where, "user@host".
    explicit TFormHasloSerwera(const QString& account, QWidget* parent = nullptr);
    ~TFormHasloSerwera() override;
    QString Password() const;

private:
    std::unique_ptr<Ui::TFormHasloSerwera> ui;
};

// Shows the dialog for the connection; true with the password typed, false when cancelled.
bool AskServerPassword(const TServerConnection& connection, QString* password);
