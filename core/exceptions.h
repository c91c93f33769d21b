#pragma once
// Failures are exceptions carrying the fixed texts that the programs show.

#include <stdexcept>
#include <string>
#include <string_view>

namespace menu {

// Base of every error the programs raise; the message is 8-bit (Windows-1251) text.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Object stream errors (reading and writing).
class EFilerError : public Exception {
  using Exception::Exception;
};
class EReadError : public EFilerError {
  using EFilerError::EFilerError;
};
class EClassNotFound : public EFilerError {
  using EFilerError::EFilerError;
};
class EStreamError : public Exception {
  using Exception::Exception;
};
class EComponentError : public Exception {
  using Exception::Exception;
};
class EConvertError : public Exception {
  using Exception::Exception;
};

// Fills "%s" and "%d" placeholders in order, as the fixed message texts use them. The values
// are names and paths read from files, so a control byte in them shows as #N (the form page
// files give characters in), never raw; every other byte, letters of any code page included,
// is kept as it is.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

// The fixed texts of object stream and component errors.
namespace msg {
inline constexpr std::string_view kInvalidStreamFormat = "Invalid stream format";
inline constexpr std::string_view kReadError = "Stream read error";
inline constexpr std::string_view kWriteError = "Stream write error";
inline constexpr std::string_view kClassNotFound = "Class %s not found";
inline constexpr std::string_view kAncestorNotFound = "Ancestor for '%s' not found";
inline constexpr std::string_view kUnknownProperty = "Property %s does not exist";
inline constexpr std::string_view kInvalidPropertyPath = "Invalid property path";
inline constexpr std::string_view kInvalidPropertyValue = "Invalid property value";
inline constexpr std::string_view kReadOnlyProperty = "Property is read-only";
inline constexpr std::string_view kInvalidName = "''%s'' is not a valid component name";
inline constexpr std::string_view kDuplicateName = "A component named %s already exists";
inline constexpr std::string_view kPropertyException = "Error reading %s%s%s: %s";
inline constexpr std::string_view kDuplicateClass = "A class named %s already exists";
inline constexpr std::string_view kTooDeep = "Objects nested too deeply";
inline constexpr std::string_view kAssignError = "Cannot assign a %s to a %s";
inline constexpr std::string_view kListIndexError = "List index out of bounds (%d)";
}  // namespace msg

}  // namespace menu
