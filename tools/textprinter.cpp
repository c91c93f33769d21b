// Object streams to text, value by value from the tags.

#include <bit>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/codepage.h"
#include "core/component.h"
#include "core/valuereader.h"
#include "extended.h"
#include "textform.h"
#include "textnames.h"

namespace menu::textform {

namespace {

// out_ goes to the sink once a finished line leaves it at 65536 bytes or more, so the whole text
// need not be held in memory at once.
constexpr std::size_t kFlushSize = 1 << 16;
// Longest run of string characters or hex digits on one line.
constexpr std::size_t kLineChars = 64;
constexpr std::size_t kBinaryLineBytes = kLineChars / 2;

void AppendInt(std::string& out, std::int64_t value) {
  char buf[24];
  // 24 bytes holds any int64, which needs at most 20 characters with its sign.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

// Non-finite values get a sign and a name that no number or identifier has.
template <class F>
std::string FormatFloat(F value) {
  if (std::isnan(value)) return std::signbit(value) ? "-NaN" : "+NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "+Inf";
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back to the same value. '.0'
  // is added to integral results, so 3 becomes 3.0 and the parser does not take it for an integer.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, res.ptr);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// Walks the stream tag by tag through TValueReader and appends text to out_, indenting two blanks
// per level. Whole lines are flushed to the sink.
class Printer {
 public:
  Printer(TStream& stream, const TextSink& sink) : reader_(stream), sink_(sink) {
    // total_ lets an error report how many bytes were consumed.
    total_ = reader_.Remaining();
  }

  void PrintAll() {
    try {
      do {
        reader_.ReadSignature();
        Record(0);
      } while (reader_.Remaining() > 0);
    } catch (const Exception& e) {
      while (!out_.empty() && out_.back() == ' ') out_.pop_back();
      if (!out_.empty() ? out_.back() != '\n' : last_flushed_ != '\n') out_ += '\n';
      Flush();
      throw EDumpError(e.what(), total_ - reader_.Remaining());
    }
    Flush();
  }

 private:
  // Counts records, lists and collections as the reader does, with the same bound.
  class Nesting {
   public:
    explicit Nesting(int& depth) : depth_(depth) {
      if (++depth_ > kMaxNesting) {
        --depth_;
        throw EReadError(std::string(msg::kTooDeep));
      }
    }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    int& depth_;
  };

  void Flush() {
    if (out_.empty()) return;
    last_flushed_ = out_.back();
    sink_(out_);
    out_.clear();
  }

  void Indent(int level) { out_.append(static_cast<std::size_t>(level) * 2, ' '); }
  // Flushing only at line ends means every sink call carries whole lines.
  void EndLine() {
    out_ += '\n';
    if (out_.size() >= kFlushSize) Flush();
  }

  // Mirrors the parser's layout: prefix, class name, object name, properties up to a list end,
  // then child records up to another list end. ReadByte takes each end marker.
  void Record(int level) {
    Nesting nest(depth_);
    std::uint8_t flags;
    std::int32_t position;
    reader_.ReadPrefix(flags, position);
    std::string class_name = reader_.ReadStr();
    std::string name = reader_.ReadStr();
    Indent(level);
    if (flags & flagInherited) {
      out_ += (flags & flagInline) ? "inherited inline " : "inherited ";
    } else {
      out_ += (flags & flagInline) ? "inline " : "object ";
    }
    // The object name and ': ' appear only when the name is not empty, matching the parser's
    // single-name form.
    if (!name.empty()) {
      AppendName(out_, name, NameUse::Header);
      out_ += ": ";
    }
    AppendName(out_, class_name, NameUse::Header);
    if (flags & flagChildPos) {
      out_ += " [";
      AppendInt(out_, position);
      out_ += ']';
    }
    EndLine();
    while (!reader_.EndOfList()) Property(level + 1);
    reader_.ReadByte();
    while (!reader_.EndOfList()) Record(level + 1);
    reader_.ReadByte();
    Indent(level);
    out_ += "end";
    EndLine();
  }

  void Property(int level) {
    std::string name = reader_.ReadStr();
    Indent(level);
    AppendName(out_, name, NameUse::Property);
    out_ += " = ";
    Value(level, false);
    EndLine();
  }

  // Prints one value where the line has been begun; `own_line` is true for list elements,
  // which start at the beginning of their line.
  void Value(int level, bool own_line) {
    Tag tag = reader_.ReadValue();
    switch (tag) {
      case tagEnd:
        // A bare end marker where a value belongs prints as Null.
        out_ += "Null";
        break;
      case tagList: {
        Nesting nest(depth_);
        out_ += '(';
        while (!reader_.EndOfList()) {
          EndLine();
          Indent(level + 1);
          Value(level + 1, true);
        }
        reader_.ReadByte();
        out_ += ')';
        break;
      }
      case tagInt8:
      case tagInt16:
      case tagInt32:
      case tagInt64:
        AppendInt(out_, reader_.ReadIntPayload(tag));
        break;
      case tagExtended: {
        const ExtendedBytes bytes = reader_.ReadExtendedPayload();
        const std::optional<std::string> wide = FormatWideExtended(bytes);
        out_ += wide ? *wide : FormatDouble(ExtendedToDouble(bytes));
      } break;
      case tagString:
        // Byte strings are converted to UTF-16 first, so every string tag prints through String.
        String(Cp1251ToUtf16(reader_.ReadStr()), level, own_line);
        break;
      case tagLongString:
        String(Cp1251ToUtf16(reader_.ReadLongPayload()), level, own_line);
        break;
      case tagWideString:
        String(reader_.ReadWidePayload(), level, own_line);
        break;
      case tagUtf8String:
        String(Utf8ToUtf16(reader_.ReadLongPayload()), level, own_line);
        break;
      case tagIdent:
        AppendName(out_, reader_.ReadStr(), NameUse::Ident);
        break;
      case tagFalse:
        out_ += "False";
        break;
      case tagTrue:
        out_ += "True";
        break;
      case tagNil:
        out_ += "nil";
        break;
      case tagBinary:
        Binary(level);
        break;
      case tagSet:
        Set();
        break;
      case tagCollection:
        Collection(level);
        break;
      case tagSingle: {
        // Singles and dates are read as raw integer bits and reinterpreted with bit_cast, so no
        // numeric conversion touches the value.
        auto bits = static_cast<std::uint32_t>(reader_.ReadIntPayload(tagInt32));
        out_ += FormatSingle(std::bit_cast<float>(bits));
        break;
      }
      case tagCurrency:
        out_ += FormatCurrency(reader_.ReadIntPayload(tagCurrency));
        break;
      case tagDate: {
        auto bits = static_cast<std::uint64_t>(reader_.ReadIntPayload(tagInt64));
        out_ += FormatDouble(std::bit_cast<double>(bits));
        // The 'd' suffix makes the parser write the value back as a date.
        out_ += 'd';
        break;
      }
      default:
        // A tag beyond the format's set: nothing says how long its value is.
        throw EReadError(std::string(msg::kInvalidPropertyValue));
    }
  }

  void String(const std::u16string& text, int level, bool own_line) {
    // Cut into pieces of about kLineChars characters, each a complete literal.
    pieces_.clear();
    std::string piece;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Surrogate pairs are combined first, so 0xD83D 0xDE00 prints as #128512 instead of two
      // codes. Lone surrogates print as their own code.
      char32_t c = text[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      }
      if (c >= 32 && c < 127) {
        if (!quoted) piece += '\'';
        quoted = true;
        piece += static_cast<char>(c);
        if (c == '\'') piece += '\'';
      } else {
        if (quoted) piece += '\'';
        quoted = false;
        piece += '#';
        AppendInt(piece, c);
      }
      // A piece is closed once it reaches kLineChars, so it may run a few characters over when a
      // #N code or a doubled quote lands last.
      if (piece.size() >= kLineChars) {
        if (quoted) piece += '\'';
        quoted = false;
        pieces_.push_back(std::move(piece));
        piece.clear();
      }
    }
    if (quoted) piece += '\'';
    // Empty text still prints as ''.
    if (!piece.empty() || pieces_.empty()) pieces_.push_back(piece.empty() ? "''" : piece);

    if (pieces_.size() == 1) {
      out_ += pieces_[0];
      return;
    }
    int piece_level = level;
    // After ' = ', a string with several pieces moves to the next line, one level deeper; pop_back
    // leaves 'Name =' at the end of the line.
    if (!own_line) {
      out_.pop_back();  // the blank after "="
      EndLine();
      piece_level = level + 1;
      Indent(piece_level);
    }
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      if (i > 0) {
        // The parser's Value joins the pieces at these ' +' marks back into one string.
        out_ += " +";
        EndLine();
        Indent(piece_level);
      }
      out_ += pieces_[i];
    }
  }

  void Binary(int level) {
    auto count = static_cast<std::int32_t>(reader_.ReadIntPayload(tagInt32));
    reader_.CheckLength(count);
    block_.resize(static_cast<std::size_t>(count));
    reader_.Read(block_.data(), block_.size());
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto hex = [this](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        out_ += kHex[block_[i] >> 4];
        out_ += kHex[block_[i] & 15];
      }
    };
    out_ += '{';
    // Blocks of up to 32 bytes stay on the property line. Longer blocks put 32 bytes on each
    // deeper line, so 40 bytes give lines of 32 and 8, and '}' follows the last digits.
    if (block_.size() <= kBinaryLineBytes) {
      hex(0, block_.size());
    } else {
      for (std::size_t i = 0; i < block_.size(); i += kBinaryLineBytes) {
        EndLine();
        Indent(level + 1);
        hex(i, std::min(block_.size(), i + kBinaryLineBytes));
      }
    }
    out_ += '}';
  }

  void Set() {
    out_ += '[';
    bool first = true;
    while (true) {
      std::string name = reader_.ReadStr();
      // The empty string that ends the set is also what the parser's Set writes last.
      if (name.empty()) break;
      if (!first) out_ += ", ";
      first = false;
      AppendName(out_, name, NameUse::SetMember);
    }
    out_ += ']';
  }

  void Collection(int level) {
    Nesting nest(depth_);
    out_ += '<';
    while (!reader_.EndOfList()) {
      EndLine();
      Indent(level + 1);
      out_ += "item";
      Tag tag = reader_.NextValue();
      // Only 8-, 16- or 32-bit integer tags are printed as an item index.
      if (tag == tagInt8 || tag == tagInt16 || tag == tagInt32) {
        out_ += " [";
        AppendInt(out_, reader_.ReadInteger());
        out_ += ']';
      }
      if (reader_.ReadValue() != tagList) throw EReadError(std::string(msg::kInvalidPropertyValue));
      EndLine();
      while (!reader_.EndOfList()) Property(level + 2);
      reader_.ReadByte();
      Indent(level + 1);
      out_ += "end";
    }
    // The last item's 'end' is followed directly by '>', and an empty collection prints as '<>'.
    reader_.ReadByte();
    out_ += '>';
  }

  TValueReader reader_;
  const TextSink& sink_;
  std::int64_t total_ = 0;
  std::string out_;
  char last_flushed_ = '\n';
  int depth_ = 0;
  // pieces_ and block_ are members so that their storage is reused across strings and binary
  // blocks.
  std::vector<std::string> pieces_;
  std::vector<std::uint8_t> block_;
};

}  // namespace

std::string FormatDouble(double value) { return FormatFloat(value); }
// The 's' suffix tells the parser to read the value back as a single.
std::string FormatSingle(float value) { return FormatFloat(value) + 's'; }

std::string FormatCurrency(std::int64_t scaled) {
  // Exact: whole part, then up to four decimals, at least one.
  auto magnitude = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : std::uint64_t(scaled);
  std::string text = scaled < 0 ? "-" : "";
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude / 10000);
  text.append(buf, res.ptr);
  text += '.';
  // -12345 gives magnitude 12345, whole part 1 and fraction 2345, so the text is '-1.2345c'. 50000
  // gives 5 and fraction '0000', trimmed to '5.0c'. The unsigned 0 - x form also handles the int64
  // minimum.
  std::uint64_t frac = magnitude % 10000;
  std::string digits = std::to_string(10000 + frac).substr(1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return text + digits + 'c';
}

void PrintObjectStreams(TStream& stream, const TextSink& sink) {
  Printer printer(stream, sink);
  printer.PrintAll();
}

std::string ObjectStreamsToText(TStream& stream) {
  std::string text;
  // The sink appends each flushed piece, so the string ends up holding the whole text.
  PrintObjectStreams(stream, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace menu::textform
