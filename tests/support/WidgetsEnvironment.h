#pragma once
// Control, media and player tests need a widget application (see QtEnvironment.h).

#include <QApplication>

#include "QtEnvironment.h"

namespace menu::test {

inline ::testing::Environment* const kWidgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment<QApplication>);

}  // namespace menu::test
