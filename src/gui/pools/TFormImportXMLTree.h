// "Zaznacz interesujące Cię pule": the provider, doctors and pools of one XMZ entry with check
// boxes; ticking a node ticks everything below it; a pool's own tick decides its import.
#pragma once

#include "import/svImportChoice.h"

#include <QDialog>

#include <memory>

class QTreeWidgetItem;
namespace Ui
{
class TFormImportXMLTree;
}

class TFormImportXMLTree : public QDialog
{
    Q_OBJECT
public:
    TFormImportXMLTree(const TImportNode& root, QWidget* parent = nullptr);
    ~TFormImportXMLTree() override;

    // The tree with the ticks as the user left them.
    TImportNode Tree() const;

    // Item data roles of a node.
    enum Role { KindRole = Qt::UserRole, IndexRole, FirstRole, LastRole };

private:
    std::unique_ptr<Ui::TFormImportXMLTree> ui;
    TImportNode m_root;
};
