#pragma once
// How deeply an HTML text nests its elements and its tables, found in one cheap pass before
// Qt reads it. Qt's HTML layout costs about twice as much for every table inside a table and
// recurses once per level (thousands of levels overflow the stack), and its reader costs more
// for every element by the depth it lies at; a document that nests too deeply is refused whole.

#include <string_view>

namespace menu {

struct HtmlNesting {
  int elements = 0;  // the most elements open at one place
  int tables = 0;    // the most tables open at one place
};

// The depths the way Qt's reader builds the tree, near enough: tags that need no end tag (br,
// img ...) and those closed with "/>" open nothing; a paragraph, list item, definition, table
// row or cell ends the one of its kind before it (and the text styles open inside that); an
// end tag closes everything opened after its start tag, and one without a start tag nothing.
// Comments and the contents of script and style elements are skipped. The pass stops as soon
// as `elements` passes `element_limit`, so it is linear in the text's length.
HtmlNesting MeasureHtmlNesting(std::string_view html, int element_limit);

}  // namespace menu
