#pragma once
// Names in the text form: class, object and property names, identifiers, set members.
// A name is written bare when it reads back as the same name in its place; any other name
// (only damaged or unusual files have them) is written as &'text', where #N is the byte N.

#include <string>
#include <string_view>

namespace menu::textform {

enum class NameUse {
  Header,     // class and object names after object/inherited/inline: no dots, no keywords
  Property,   // property paths: dotted identifiers
  Ident,      // identifier values: dotted, not False/True/nil/Null (those are other tags)
  SetMember,  // members of a set: plain identifiers
};

bool IsDottedIdent(std::string_view name);
// object, inherited, inline, end: the words that shape records (ASCII case ignored).
bool IsRecordKeyword(std::string_view word);
// False, True, nil, Null: identifiers that the writer stores as tags of their own.
bool IsTagKeyword(std::string_view word);

void AppendName(std::string& out, std::string_view name, NameUse use);

}  // namespace menu::textform
