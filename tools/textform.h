#pragma once
// The text form of object streams, as pmptool prints and compiles it:
//
//   object Page1: TvdPage
//     Caption = 'Menu'#13#10'page'
//     Font.Style = [fsBold]
//     Lines.Strings = (
//       'first'
//       'second')
//     object Button1: TvdButtonClassic [2]
//       Color = clRed
//     end
//   end
//
// Both directions work from the value tags alone, without class tables, so any page file
// can be printed. Printing and compiling again gives the same text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/exceptions.h"
#include "core/stream.h"

namespace menu::textform {

// Receives the text as it is made, in pieces of any size.
using TextSink = std::function<void(std::string_view)>;

// A damaged stream: the reader's message, and where in the input reading stopped.
class EDumpError : public EReadError {
 public:
  EDumpError(const std::string& message, std::int64_t offset)
      : EReadError(message), offset_(offset) {}
  std::int64_t Offset() const { return offset_; }

 private:
  std::int64_t offset_;
};

// Bad text: the message without position, and the line (from 1) where it was found.
class ETextError : public Exception {
 public:
  ETextError(int line, const std::string& message)
      : Exception("line " + std::to_string(line) + ": " + message), line_(line), detail_(message) {}
  int Line() const { return line_; }
  const std::string& Detail() const { return detail_; }

 private:
  int line_;
  std::string detail_;
};

// Prints every object stream from the stream's position to its end (streams back to back)
// into `sink`. On damage the text of what was read has been given to `sink`, ending with a
// line break, and EDumpError carries the reader's message.
void PrintObjectStreams(TStream& stream, const TextSink& sink);
// The same into a string; throws EDumpError on damage.
std::string ObjectStreamsToText(TStream& stream);

// Compiles text form into object streams, one per top-level object block, appended to
// `stream`. Tags follow the writer's rules. Throws ETextError on bad text.
void BuildObjectStreams(std::string_view text, TStream& stream);

// Floats as text that reads back to the same double: shortest form, always with a
// decimal point or an exponent. Non-finite values are "+Inf", "-Inf", "+NaN", "-NaN".
std::string FormatDouble(double value);
std::string FormatSingle(float value);
// A currency amount (the stored value is amount * 10000) as an exact decimal.
std::string FormatCurrency(std::int64_t scaled);

}  // namespace menu::textform
