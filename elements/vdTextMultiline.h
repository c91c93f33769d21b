#pragma once
// A scrolling multi-line text box on the memo. The player makes it with CreateOnMainForm,
// sets it read-only before its record is read, and keeps it (hidden) when its page goes.

#include "core/exceptions.h"
#include "platform/vcl/StdCtrls.h"

namespace menu {

// A cast to a class the object is not of.
class EInvalidCast : public Exception {
 public:
  using Exception::Exception;
};
inline constexpr std::string_view kInvalidCast = "Invalid type cast";

// `owner` when it is a windowed control or null; anything else fails with "Invalid type cast"
// (elements that hold windowed children need a windowed owner).
TComponent* WindowedOwner(TComponent* owner);

class TvdTextMultiline : public TMemo {
 public:
  explicit TvdTextMultiline(TComponent* owner) : TMemo(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Made with the player's main window as owner; an owner that is not a windowed control
  // fails with "Invalid type cast" and nothing is made.
  static TvdTextMultiline* CreateOnMainForm(TComponent* mainForm);
};

}  // namespace menu
