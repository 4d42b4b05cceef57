// "Zablokowane numery": the blocks of one pool; "&Usuń" removes exactly the chosen block.
#pragma once

#include "store/svDBPula.h"

#include <QDialog>

#include <memory>

class QAction;
namespace Ui
{
class TFormPulaListaBlokad;
}

class TFormPulaListaBlokad : public QDialog
{
    Q_OBJECT
public:
    TFormPulaListaBlokad(const TPulaData& pool, QWidget* parent = nullptr);
    ~TFormPulaListaBlokad() override;

    // The pool with Restricted as the store holds it after the removals.
    const TPulaData& Pool() const { return m_pool; }
    void FillBlocks();
    void DeleteSelectedBlock();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateActions();
    std::unique_ptr<Ui::TFormPulaListaBlokad> ui;
    TPulaData m_pool;
    QAction* m_delete = nullptr;
    bool m_filled = false;
};
