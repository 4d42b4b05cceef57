// "Import puli z pliku XML": reads the archive, lets the user tick the pools of each entry,
// lists them (those meeting stored pools marked and left out) and imports the rest.
#pragma once

#include "store/svDBPulaImport.h"

#include <QDialog>
#include <QList>

#include <memory>

class QAction;
namespace Ui
{
class TFormPulaImportXML;
}

class TFormPulaImportXML : public QDialog
{
    Q_OBJECT
public:
    TFormPulaImportXML(const QString& path, QWidget* parent = nullptr);
    ~TFormPulaImportXML() override;

    // Loading starts once the dialog is up; on a fault the dialog closes with cancel.
    int exec() override;
    void Load();
    // Adds the ticked runs of one entry to the list, overlaps marked.
    void AddRuns(const QList<TPoolSpan>& runs);
    QList<TPulaData> Rows() const { return m_rows; }

    void SkipSelectedRow();
    void ExplainSelectedRow();
    void Import();

private:
    void fillRows();
    void updateActions();
    std::unique_ptr<Ui::TFormPulaImportXML> ui;
    QString m_path;
    QList<TPulaData> m_rows;
    QAction* m_skip = nullptr;
    QAction* m_explain = nullptr;
};
