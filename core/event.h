#pragma once
// Event slots. An event holds a callable and, when it was bound to a published method by
// the stream reader, that method's name so the writer can store it again.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace menu {

template <class... Args>
class TEvent {
 public:
  using Fn = std::function<void(Args...)>;

  TEvent() = default;
  TEvent(Fn fn, std::string method_name)
      : fn_(std::move(fn)), method_name_(std::move(method_name)) {}
  // Any callable that fits; assigning a handler reads naturally: `OnClick = [](...) {...};`
  template <class F>
  requires(std::is_constructible_v<Fn, F> && !std::is_same_v<std::remove_cvref_t<F>, TEvent>)
      TEvent(F&& f)  // NOLINT(google-explicit-constructor)
      : fn_(std::forward<F>(f)) {}

  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(Args... args) const {
    if (fn_) fn_(std::forward<Args>(args)...);
  }
  const std::string& MethodName() const { return method_name_; }
  void Clear() {
    fn_ = nullptr;
    method_name_.clear();
  }

 private:
  Fn fn_;
  std::string method_name_;
};

class TObject;
using TNotifyEvent = TEvent<class TPersistent*>;

}  // namespace menu
