#pragma once
// Timers and queued calls need a core application (see QtEnvironment.h).

#include <QCoreApplication>

#include "QtEnvironment.h"

namespace menu::test {

inline ::testing::Environment* const kCoreEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment<QCoreApplication>);

}  // namespace menu::test
