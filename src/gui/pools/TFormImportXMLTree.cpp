/*
 * Shows one import tree as a checkable QTreeWidget and reads the ticks back into a copy of it.
 * addNode builds the items recursively and stores each node's kind, index and numbers under the
 * item roles. Tree() then walks items and nodes side by side through readTicks, so the items keep
 * the shape and order of m_root.
 */
#include "gui/pools/TFormImportXMLTree.h"

#include "ui_TFormImportXMLTree.h"

#include <QTreeWidgetItem>

#include <algorithm>

namespace
{
QTreeWidgetItem* addNode(QTreeWidgetItem* parent, QTreeWidget* tree, const TImportNode& node)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, node.text);
    item->setData(0, TFormImportXMLTree::KindRole, node.kind);
    item->setData(0, TFormImportXMLTree::IndexRole, node.index);
    item->setData(0, TFormImportXMLTree::FirstRole, node.first);
    item->setData(0, TFormImportXMLTree::LastRole, node.last);
    static const QColor colours[] = {Qt::black, QColor(0, 128, 0), QColor(96, 96, 96)};
    // A kind outside 0..2 takes the nearest colour instead of reading past the array.
    item->setForeground(0, colours[std::clamp(node.kind, 0, 2)]);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    // Only non-pool nodes get auto-tristate, so their state follows their children; a pool's box
    // is set on its own.
    if (node.kind != TImportNode::Pool)
        flags |= Qt::ItemIsAutoTristate;
    item->setFlags(flags);
    if (node.kind == TImportNode::Pool)
        item->setCheckState(0, node.ticked ? Qt::Checked : Qt::Unchecked);
    for (const TImportNode& child : node.children)
        addNode(item, tree, child);
    // A non-pool node with no children has nothing to follow and starts ticked.
    if (node.children.isEmpty() && node.kind != TImportNode::Pool)
        item->setCheckState(0, Qt::Checked);
    return item;
}

void readTicks(const QTreeWidgetItem* item, TImportNode& node)
{
    node.ticked = item->checkState(0) == Qt::Checked;
    // Walks only as far as both the nodes and the items go; a partly ticked parent reads as not
    // ticked.
    for (int i = 0; i < node.children.size() && i < item->childCount(); ++i)
        readTicks(item->child(i), node.children[i]);
}
} // namespace

TFormImportXMLTree::TFormImportXMLTree(const TImportNode& root, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFormImportXMLTree>())
    , m_root(root)
{
    ui->setupUi(this);
    setWindowFlag(Qt::Tool);
    // Parents take their state from their pools (auto-tristate), so they are filled pools first.
    QTreeWidgetItem* top = addNode(nullptr, ui->VT, root);
    ui->VT->expandAll();
    ui->VT->setCurrentItem(top);
    // Double click ticks or unticks instead of folding.
    connect(ui->VT, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item, int) {
        // A partly ticked parent is not Checked, so a double click ticks it and, through
        // auto-tristate, everything below it.
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(ui->BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 360);
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

TFormImportXMLTree::~TFormImportXMLTree() = default;

TImportNode TFormImportXMLTree::Tree() const
{
    // Starting from the stored copy keeps every field the items do not hold; only the ticked flags
    // are overwritten.
    TImportNode root = m_root;
    if (ui->VT->topLevelItemCount() > 0)
        readTicks(ui->VT->topLevelItem(0), root);
    return root;
}
