// A whole prescription number read against one pool: the dialogs that ask for a serial take the
// number printed on a form as well.
#pragma once

#include "model/svPool.h"

#include <QString>
#include <QStringView>

#include <optional>

// The serial of the number when it is one of the pool's own numbers exactly as printed (its
// constant part and its check digit right, its serial within the pool); nothing otherwise.
std::optional<qint64> PoolSerialOf(const TPulaData& pool, QStringView number);

// Said when a whole number given for a serial is not one of the pool's (window and command line).
inline const QString kBlockForeignNumberMessage = QStringLiteral("wpisany numer nie należy do tej puli");
