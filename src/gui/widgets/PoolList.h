// The pool list of the issue and the serial panel: which pools it offers and how they read is
// PoolsOffered's decision; this only puts them into the combo box.
#pragma once

#include "store/svPoolView.h"

#include <QComboBox>

// Each entry holds its pool's id as its data and the pool itself under kPoolRecordRole.
inline constexpr int kPoolRecordRole = Qt::UserRole + 1;

// Clears the list and fills it with the pools offered for the use. When the pools cannot be
// read the list stays empty, the "Błąd" box says failureWhat with the engine's words, and the
// result is nothing; otherwise the pools listed, in the list's order.
std::optional<QList<TPulaData>> FillPoolCombo(QComboBox* list, TPoolUse use, const QString& failureWhat);
