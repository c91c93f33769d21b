#pragma once
// The Qt application a test program needs (offscreen in the test runs, with SDL's dummy sound
// driver unless the run names another), made once before the first test. Include the header of
// the kind the program needs: CoreEnvironment.h, GuiEnvironment.h or WidgetsEnvironment.h.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace menu::test {

template <typename App>
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
      app_ = std::make_unique<App>(argc_, argv_);
    }
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "menu_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<App> app_;
};

}  // namespace menu::test
