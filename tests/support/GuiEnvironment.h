#pragma once
// Tests that measure or draw text need a GUI application (see QtEnvironment.h).

#include <QGuiApplication>

#include "QtEnvironment.h"

namespace menu::test {

inline ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment<QGuiApplication>);

}  // namespace menu::test
