/*
 * Builds the ten tabbed settings pages of a style from fixed tables of fonts, colour panels,
 * number fields and media slots, and moves values between their controls and a StyleSettings. The
 * constructor first fills the per-kind vectors from the tables. BuildPage then lays out each page
 * as a row of columns that Column creates on demand, and every control goes into controls_ in the
 * order it is built. Load fills the controls with loading_ set, so their change signals mark
 * nothing; Store reads them back and keeps any list index that Load could not show. Media slots
 * copy, delete, play or show files under fixed names in the working folder, the preview and help
 * buttons hand off to the host, and Set, Click and Values drive and report controls by object
 * name.
 */
#include "palettier/SettingsPages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>

#include "core/codepage.h"
#include "core/exceptions.h"
#include "palettier/PageControls.h"
#include "palettier/StyleDocument.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/Paths.h"

namespace menu::palettier {

namespace fs = std::filesystem;

namespace pagemsg {
// Converted from the UTF-8 source once, at start-up; every ShowMessage call in this file is handed
// one of these CP1251 strings.
const std::string kInvalidValue = Utf8ToCp1251("Введенное значение неверно!");
const std::string kNoPicture = Utf8ToCp1251("Файл картинки не установлен");
const std::string kNoSound = Utf8ToCp1251("Звуковой файл не установлен");
const std::string kNoAnimation = Utf8ToCp1251("Анимированный файл не установлен");
}  // namespace pagemsg

// The file dialog filter for a media kind; a value outside the three kinds falls through the
// switch to the empty filter.
const char* MediaFilter(MediaKind kind) {
  switch (kind) {
    case MediaKind::kPicture:
      return "Bitmaps (*.bmp)";
    case MediaKind::kSound:
      return "Wave files (*.wav)";
    case MediaKind::kAnimation:
      return "CompuServe GIF Image (*.gif)";
  }
  return "";
}

namespace {

// A caption from UTF-8 source text, with Windows line ends made plain.
QString Caption(const char* utf8) { return QString::fromUtf8(utf8).replace("\r\n", "\n"); }

// A label that keeps its whole text: the columns beside it give way instead.
QLabel* Label(const char* utf8, QWidget* parent) {
  // The text is measured inside a 1000 by 100 box, where line breaks count, so each line of a
  // two-line caption is measured on its own and the widest sets the minimum, plus 2 pixels.
  auto* label = new QLabel(Caption(utf8), parent);
  label->setMinimumWidth(
      label->fontMetrics().boundingRect(QRect(0, 0, 1000, 100), 0, label->text()).width() + 2);
  return label;
}

// The pages, in tab order, with their preview and help buttons and the help topic.
struct PageSpec {
  // Tab text, and also the name handed to the host's Preview, so a trailing space such as the one
  // in "Shapes " travels with it.
  const char* caption;
  const char* preview;
  const char* help;
  const char* topic;
};
// Indexed by Page, so the enum below must keep the same order as these rows.
constexpr PageSpec kPages[] = {
    {"Главные", "fcShapeBtn9", "fcShapeBtn11", "Topic6"},
    {"TextSimple", "fcShapeBtn1", "fcShapeBtn12", "Topic7"},
    {"TextHot", "fcShapeBtn3", "fcShapeBtn13", "Topic11"},
    {"TextMultiline", "fcShapeBtn4", "fcShapeBtn14", "Topic12"},
    {"ImageAnimated", "fcShapeBtn5", "fcShapeBtn15", "Topic13"},
    {"ImageGalery", "fcShapeBtn2", "fcShapeBtn16", "Topic14"},
    {"Shapes ", "fcShapeBtn7", "fcShapeBtn17", "Topic15"},
    {"ButtonClassics", "fcShapeBtn10", "fcShapeBtn18", "Topic16"},
    {"ButtonImages", "fcShapeBtn8", "fcShapeBtn19", "Topic17"},
    {"Players", "fcShapeBtn6", "fcShapeBtn20", "Topic18"},
};
// Positions in kPages; every table below places its controls on a page by these values.
enum Page {
  kMain,
  kTextSimple,
  kTextHot,
  kTextMultiline,
  kImageAnimated,
  kGallery,
  kShapes,
  kClassic,
  kImageButtons,
  kPlayers
};

// Entries of the size lists; what is stored is the position, not the text, so "12" is kept as
// index 4.
constexpr const char* kSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};
// A font's style3d is the position in this list.
constexpr const char* kEffects[] = {"Без эффектов", "Вдавленный ", "С контуром", "Выпуклый",
                                    "С тенью"};
// Entries of a slot's shape selector; the position plus one is the digit put for '?' in the slot's
// file name.
constexpr const char* kShapeNames[] = {"Rect", "Ellipse", "Previous", "Next"};

// A whole decimal integer, as a width or height must read.
std::optional<long long> ReadInteger(const QString& text) {
  // The whole text is converted; from_chars skips no spaces, so " 12" or "12 " is refused through
  // the end check below.
  const std::string s = text.toStdString();
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // A single leading '+' is skipped, because from_chars takes none: "+12" reads 12, while a lone
  // "+" or "+-3" is left as it is and then fails to parse.
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
  int value = 0;
  // Parsed into int: a number past its range gives result_out_of_range and so no value. A leading
  // minus is accepted, so "-3" reads -3.
  const auto [end, ec] = std::from_chars(first, last, value);
  // Empty text, a parse error or trailing characters all give no value; "12a" stops at 'a'.
  if (first == last || ec != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace

// ---- what the pages hold

struct FontSpec {
  // The column of the font lists and the column of the 3D effect lists; when both are the same,
  // the effects stack under the font.
  int page, font_column, effect_column;
  bool colon;  // the effect labels end with a colon
  // Object names of the controls; effect, outline and shadow are null on a page without 3D
  // effects, which leaves that part unbuilt.
  const char *face, *size, *color, *bold, *italic, *under, *effect, *outline, *shadow;
  // The font in StyleSettings that Load reads and Store writes for this group.
  FontSettings StyleSettings::*field;
};
// One group per page that has fonts; the two button pages keep font and effects in column 0 and
// put colons after their effect labels.
constexpr FontSpec kFonts[] = {
    {kTextSimple, 0, 1, false, "FontComboBox1", "ComboBox1", "ColorComboBox1", "BtnBold1",
     "BtnItalic1", "BtnUnder1", "ComboBox2", "ColorBox1", "ColorBox2", &StyleSettings::static_text},
    {kTextHot, 0, 1, false, "FontComboBox2", "ComboBox4", "ColorComboBox2", "BtnBold2",
     "BtnItalic2", "BtnUnder2", "ComboBox3", "ColorBox6", "ColorBox5", &StyleSettings::hot_text},
    {kTextMultiline, 0, 0, false, "FontComboBox3", "ComboBox5", "ColorComboBox3", "BtnBold3",
     "BtnItalic3", "BtnUnder3", nullptr, nullptr, nullptr, &StyleSettings::memo_text},
    {kClassic, 0, 0, true, "FontComboBox4", "ComboBox6", "ColorComboBox4", "BtnBold4", "BtnItalic4",
     "BtnUnder4", "ComboBox7", "ColorBox4", "ColorBox3", &StyleSettings::classic_button},
    {kImageButtons, 0, 0, true, "FontComboBox5", "ComboBox8", "ColorComboBox5", "BtnBold5",
     "BtnItalic5", "BtnUnder5", "ComboBox9", "ColorBox7", "ColorBox8",
     &StyleSettings::image_button},
};

// The controls built for one FontSpec; the effect members stay null when the spec has no effect
// list.
struct SettingsPages::FontGroup {
  const FontSpec* spec;
  FontFaceList* face = nullptr;
  QComboBox* size = nullptr;
  ColorList* color = nullptr;
  StyleToggle* bold = nullptr;
  StyleToggle* italic = nullptr;
  StyleToggle* under = nullptr;
  QComboBox* effect = nullptr;
  ColorList* outline = nullptr;
  ColorList* shadow = nullptr;
};

struct PanelSpec {
  // none_aware is passed to the ColorPanel as it is built; hidden panels are made, loaded and
  // stored, but never placed in a column.
  int page, column;
  const char* name;
  const char* label;
  TColor StyleSettings::*field;
  bool none_aware;
  const char* close;  // the "Закрыть" beside it, or none
  bool hidden;
};
// Panels that share a page and column appear top to bottom in this order.
constexpr PanelSpec kPanels[] = {
    {kMain, 2, "ColorPanel3", "Цвет страниц1:", &StyleSettings::back_color, true, "SpeedButton13",
     false},
    {kMain, 2, "ColorPanel21", "Цвет страниц2:", &StyleSettings::back_color2, true, "SpeedButton7",
     false},
    {kTextHot, 2, "ColorPanel1", "Цвет, на который меняется\r\nкомпонент при щелчке",
     &StyleSettings::hot_click_color, true, "SpeedButton19", false},
    {kTextHot, 2, "ColorPanel2", "Цвет, на который меняется\r\nкомпонент при наведении мыши",
     &StyleSettings::hot_hover_color, true, "SpeedButton21", false},
    {kTextMultiline, 1, "ColorPanel4", "Цвет фона:", &StyleSettings::memo_back_color, true, nullptr,
     false},
    {kGallery, 0, "ColorPanel5", "Цвет фона:", &StyleSettings::gallery_color, true, nullptr, false},
    {kShapes, 0, "ColorPanel6", "Цвет1:", &StyleSettings::shape_color1, true, nullptr, false},
    {kShapes, 0, "ColorPanel7", "Цвет2:", &StyleSettings::shape_color2, true, nullptr, false},
    {kShapes, 0, "ColorPanel8", "Цвет контура:", &StyleSettings::shape_outline_color, true, nullptr,
     false},
    {kClassic, 1, "ColorPanel9", "Цвет, на который меняется\r\nкомпонент при щелчке",
     &StyleSettings::classic_click_color, true, "SpeedButton27", false},
    {kClassic, 1, "ColorPanel10", "Цвет, на который меняется\r\nкомпонент при наведении мыши",
     &StyleSettings::classic_hover_color, true, "SpeedButton29", false},
    {kClassic, 1, "ColorPanel20", "Цвет кнопки:", &StyleSettings::classic_back_color, false,
     nullptr, false},
    {kPlayers, 0, "ColorPanel13", "Цвет фона:", &StyleSettings::player_back_color, false, nullptr,
     false},
    {kPlayers, 0, "ColorPanel14", "Цвет списка:", &StyleSettings::player_list_color, false, nullptr,
     true},
    {kPlayers, 0, "ColorPanel15", "Цвет шрифта:", &StyleSettings::player_font_color, false, nullptr,
     true},
    {kPlayers, 0, "ColorPanel16", "Цвет панели:", &StyleSettings::player_panel_color, false,
     nullptr, true},
    {kPlayers, 0, "ColorPanel17", "Цвет текста 1:", &StyleSettings::player_text1_color, false,
     nullptr, true},
    {kPlayers, 0, "ColorPanel18", "Цвет текста 2:", &StyleSettings::player_text2_color, false,
     nullptr, true},
};

// Pairs a spec with its ColorPanel, which Load, Store, Background and Click reach through panels_.
struct SettingsPages::Panel {
  const PanelSpec* spec;
  ColorPanel* panel = nullptr;
};

// A media slot. The pressed- and hover-picture slots name their file by the shape selected
// beside them: "bi?_1.bmp" with the shape's number for '?'.
struct SlotSpec {
  int page, column;
  // The fixed member name in the working folder; SlotFile fills in the '?'.
  const char* file;
  MediaKind kind;
  const char* label;         // above the buttons, or none
  const char* open_caption;  // "Открыть", or the shape name of a button picture
  // Object names of the open, remove and show buttons, by which Click finds them.
  const char *open, *remove, *show;
  // Whether removing or showing the file marks the style modified.
  bool remove_marks, show_marks;
  const char* selector;  // the shape selector the file follows, or none
};
constexpr const char* kOpen = "Открыть";
// Slots that share a column are built in this order, each with its label above its row of three
// buttons.
constexpr SlotSpec kSlots[] = {
    {kMain, 3, "fon.bmp", MediaKind::kPicture, "Фоновый рисунок для страниц:", kOpen,
     "SpeedButton3", "SpeedButton2", "SpeedButton1", true, true, nullptr},
    {kTextHot, 3, "ht1.wav", MediaKind::kSound, "Звук, проигрывающийся\r\nпри щелчке на компонент",
     kOpen, "SpeedButton14", "SpeedButton20", "SpeedButton24", false, false, nullptr},
    {kTextHot, 3, "ht2.wav", MediaKind::kSound,
     "Звук, проигрывающийся\r\nпри наведении мыши на компонент", kOpen, "SpeedButton15",
     "SpeedButton22", "SpeedButton23", false, true, nullptr},
    {kImageAnimated, 0, "anim.gif", MediaKind::kAnimation, "Анимированный файл:", kOpen,
     "SpeedButton10", "SpeedButton11", "SpeedButton12", true, false, nullptr},
    {kClassic, 3, "bc1.wav", MediaKind::kSound, "Звук, проигрывающийся\r\nпри щелчке на компонент",
     kOpen, "SpeedButton26", "SpeedButton28", "SpeedButton32", true, false, nullptr},
    {kClassic, 3, "bc2.wav", MediaKind::kSound,
     "Звук, проигрывающийся\r\nпри наведении мыши на компонент", kOpen, "SpeedButton25",
     "SpeedButton30", "SpeedButton31", true, false, nullptr},
    {kClassic, 4, "bc1.bmp", MediaKind::kPicture, "Картинка:", "Rect      ", "SpeedButton16",
     "SpeedButton42", "SpeedButton17", true, true, nullptr},
    {kClassic, 4, "bc2.bmp", MediaKind::kPicture, nullptr, "Ellipse   ", "SpeedButton34",
     "SpeedButton43", "SpeedButton35", true, true, nullptr},
    {kClassic, 4, "bc3.bmp", MediaKind::kPicture, nullptr, "Previous", "SpeedButton40",
     "SpeedButton44", "SpeedButton39", true, false, nullptr},
    {kClassic, 4, "bc4.bmp", MediaKind::kPicture, nullptr, "Next     ", "SpeedButton38",
     "SpeedButton45", "SpeedButton41", true, false, nullptr},
    {kImageButtons, 1, "bi?_1.bmp", MediaKind::kPicture,
     "Картинка, отображающаяся\r\nпри щелчке на компонент", kOpen, "SpeedButton49", "SpeedButton53",
     "SpeedButton55", true, true, "ComboBox10"},
    {kImageButtons, 1, "bi?_2.bmp", MediaKind::kPicture,
     "Картинка, отображающаяся\r\nпри наведении мыши", kOpen, "SpeedButton50", "SpeedButton51",
     "SpeedButton56", true, true, "ComboBox11"},
    {kImageButtons, 2, "bi1.wav", MediaKind::kSound,
     "Звук, проигрывающийся\r\nпри щелчке на компонент", kOpen, "SpeedButton46", "SpeedButton47",
     "SpeedButton48", true, true, nullptr},
    {kImageButtons, 2, "bi2.wav", MediaKind::kSound,
     "Звук, проигрывающийся\r\nпри наведении мыши на компонент", kOpen, "SpeedButton52",
     "SpeedButton54", "SpeedButton69", true, true, nullptr},
    {kImageButtons, 3, "bi1.bmp", MediaKind::kPicture, "Картинка:", "Rect      ", "SpeedButton60",
     "SpeedButton68", "SpeedButton61", true, false, nullptr},
    {kImageButtons, 3, "bi2.bmp", MediaKind::kPicture, nullptr, "Ellipse   ", "SpeedButton59",
     "SpeedButton67", "SpeedButton62", true, false, nullptr},
    {kImageButtons, 3, "bi3.bmp", MediaKind::kPicture, nullptr, "Previous", "SpeedButton58",
     "SpeedButton66", "SpeedButton63", true, false, nullptr},
    {kImageButtons, 3, "bi4.bmp", MediaKind::kPicture, nullptr, "Next    ", "SpeedButton57",
     "SpeedButton65", "SpeedButton64", true, false, nullptr},
};

// selector is set only when the spec names one and also has a label to stand beside it.
struct SettingsPages::Slot {
  const SlotSpec* spec;
  QComboBox* selector = nullptr;
};

// A number field: the width and height of the classic buttons (typed or stepped, anything
// but exactly 4), or the outline width of the shapes (stepped only, 1 to 4).
struct NumberSpec {
  int page, column;
  const char* edit;
  const char* spin;
  const char* label;
  // The text is stored here as a string, with no further check.
  std::string StyleSettings::*field;
  // Typed fields are editable and checked on every change; the others are read-only and change
  // only through their arrows.
  bool typed;
};
constexpr NumberSpec kNumbers[] = {
    {kClassic, 2, "Edit1", "SpinButton", "Ширина кнопки:", &StyleSettings::classic_width, true},
    {kClassic, 2, "Edit2", "RxSpinButton1", "Высота кнопки:", &StyleSettings::classic_height, true},
    {kShapes, 1, "Edit5", "RxSpinButton4", "Толщина контура:", &StyleSettings::shape_line_width,
     false},
};

// One per NumberSpec; the arrow handlers keep a pointer to it.
struct SettingsPages::NumberField {
  const NumberSpec* spec;
  QLineEdit* edit = nullptr;
  QString last_valid;  // what undoing a change brings back
};

// ---- building

SettingsPages::SettingsPages(std::string work_folder, PagesHost& host, QWidget* parent)
    : QTabWidget(parent), work_(std::move(work_folder)), host_(host) {
  setObjectName("PageControl");
  // A single hidden player is shared by every sound slot; each play first closes what was open.
  sound_ = std::make_unique<TMediaPlayer>(nullptr);
  sound_->SetName("MP");
  sound_->SetVisible(false);
  // All four vectors are filled before any page is built and never grow afterwards, because the
  // handlers built later keep pointers into them.
  for (const FontSpec& f : kFonts) fonts_.push_back({&f});
  for (const PanelSpec& p : kPanels) panels_.push_back({&p});
  for (const SlotSpec& s : kSlots) slots_.push_back({&s});
  for (const NumberSpec& n : kNumbers) numbers_.push_back({&n, nullptr, QString()});
  // One list of columns per page, which Column grows as controls ask for them.
  columns_.resize(std::size(kPages));
  // Pages are added in table order, so a tab's index equals its Page value, which widget(page)
  // relies on.
  for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page) BuildPage(page);
}

SettingsPages::~SettingsPages() = default;

QVBoxLayout* SettingsPages::Column(int page, int column) {
  auto& columns = columns_[page];
  // The row is the first item of the sheet's outer layout, as BuildPage lays it out, so a page
  // must exist before its columns are asked for.
  auto* row = static_cast<QHBoxLayout*>(widget(page)->layout()->itemAt(0)->layout());
  // Columns are made up to the one asked for: asking for column 3 on a page with only column 0
  // adds three.
  while (static_cast<int>(columns.size()) <= column) {
    auto* c = new QVBoxLayout;
    c->setSpacing(3);
    // Inserted before the row's last item, the stretch, which keeps the columns packed at the
    // left.
    row->insertLayout(row->count() - 1, c);
    columns.push_back(c);
  }
  return columns[column];
}

QAbstractButton* SettingsPages::Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(Caption(caption), parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  // As wide as the caption, so that a row of three stays narrow.
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 8);
  return button;
}

void SettingsPages::BuildPage(int page) {
  auto* sheet = new QWidget(this);
  addTab(sheet, Caption(kPages[page].caption));
  auto* outer = new QVBoxLayout(sheet);
  outer->setContentsMargins(3, 6, 3, 6);
  // The row starts with only a stretch, which Column keeps last; below it go a stretch and then
  // the preview and help buttons.
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(1);

  // Only the main page has the free text fields and the description memo.
  if (page == kMain) {
    QVBoxLayout* texts = Column(page, 0);
    auto line = [&](const char* name, const char* label) {
      texts->addWidget(Label(label, sheet));
      auto* edit = new QLineEdit(sheet);
      edit->setObjectName(name);
      edit->setMaxLength(30);
      edit->setFixedWidth(180);
      texts->addWidget(edit);
      connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
      controls_.push_back(edit);
      return edit;
    };
    // Built in this order, so controls_ and Values list Edit6, Edit3 and Edit4, then Memo.
    style_name_ = line("Edit6", "Название стиля:");
    author_name_ = line("Edit3", "Имя автора:");
    author_mail_ = line("Edit4", "E-mail автора (необязательно):");
    texts->addStretch(1);
    QVBoxLayout* memo = Column(page, 1);
    memo->addWidget(Label("Краткое описание:", sheet));
    description_ = new QPlainTextEdit(sheet);
    description_->setObjectName("Memo");
    description_->setFixedSize(169, 100);
    description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    description_->setWordWrapMode(QTextOption::WordWrap);
    memo->addWidget(description_);
    memo->addStretch(1);
    connect(description_, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    controls_.push_back(description_);
  }
  // Built by kind in this order, so within a column font groups come first, then colour panels,
  // number fields and media slots.
  for (FontGroup& f : fonts_) {
    if (f.spec->page == page) BuildFontGroup(f);
  }
  for (Panel& p : panels_) {
    if (p.spec->page == page) BuildPanel(p);
  }
  for (NumberField& n : numbers_) {
    if (n.spec->page == page) BuildNumberField(n);
  }
  for (Slot& s : slots_) {
    if (s.spec->page == page) BuildSlot(s);
  }
  // A closing stretch in each column keeps its controls at the top.
  for (QVBoxLayout* c : columns_[page]) c->addStretch(1);

  // The preview and help buttons at the bottom left.
  auto* buttons = new QHBoxLayout;
  QAbstractButton* preview = Button(sheet, kPages[page].preview, "Просмотр\r\nкомпонента");
  preview->setFixedSize(110, 38);
  preview->setStyleSheet(
      "QPushButton { background-color: #ff8000; border: 1px solid #804000; border-radius: 8px; "
      "font-weight: bold; } QPushButton:pressed { background-color: #d06000; }");
  QAbstractButton* help = Button(sheet, kPages[page].help, "Справка");
  help->setFixedSize(80, 38);
  help->setStyleSheet(
      "QPushButton { background-color: #804040; color: white; border: 1px solid #402020; "
      "border-radius: 8px; font-weight: bold; } QPushButton:pressed { background-color: "
      "#603030; }");
  buttons->addWidget(preview);
  buttons->addWidget(help);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  // The page index is captured by value for PreviewPage.
  connect(preview, &QAbstractButton::clicked, this, [this, page] { PreviewPage(page); });
  const std::string topic = kPages[page].topic;
  connect(help, &QAbstractButton::clicked, this, [this, topic] { host_.ShowHelp(topic); });
}

void SettingsPages::BuildFontGroup(FontGroup& f) {
  const FontSpec& s = *f.spec;
  QWidget* sheet = widget(s.page);
  // The font lists go into the spec's font column, and the 3D effects into effect_column.
  QVBoxLayout* column = Column(s.page, s.font_column);
  column->addWidget(Label("Шрифт:", sheet));
  auto* first = new QHBoxLayout;
  f.face = new FontFaceList(s.face, sheet);
  f.face->setFixedWidth(118);
  f.size = new QComboBox(sheet);
  f.size->setObjectName(s.size);
  // Entries follow kSizes, so the indices that Load and Store use line up with that table.
  for (const char* size : kSizes) f.size->addItem(size);
  f.size->setFixedWidth(52);
  first->addWidget(f.face);
  first->addWidget(f.size);
  first->addStretch(1);
  column->addLayout(first);
  auto* second = new QHBoxLayout;
  f.color = new ColorList(s.color, false, sheet);
  f.color->setFixedWidth(108);
  second->addWidget(f.color);
  // The three toggles in front of the yellow bar.
  auto* bar = new QFrame(sheet);
  bar->setFixedSize(69, 22);
  bar->setStyleSheet("QFrame { background-color: yellow; border: 1px solid yellow; }");
  // The toggles are children of the bar, not of a layout, and are placed by hand at x 0, 23 and
  // 46.
  f.bold = new StyleToggle(s.bold, StyleToggle::Glyph::kBold, bar);
  f.italic = new StyleToggle(s.italic, StyleToggle::Glyph::kItalic, bar);
  f.under = new StyleToggle(s.under, StyleToggle::Glyph::kUnder, bar);
  f.italic->move(23, 0);
  f.under->move(46, 0);
  second->addWidget(bar);
  second->addStretch(1);
  column->addLayout(second);
  // Added in this order, so Values reports face, size, colour and the three toggles together.
  controls_.insert(controls_.end(), {f.face, f.size, f.color, f.bold, f.italic, f.under});
  for (QComboBox* list :
       {static_cast<QComboBox*>(f.face), f.size, static_cast<QComboBox*>(f.color)}) {
    // Index changes go through Changed, so those made by Load do not mark the style.
    connect(list, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  }
  for (StyleToggle* toggle : {f.bold, f.italic, f.under}) {
    // A toggle's transparent state stands for its style being on: Load and Store map bold, italic
    // and underline to it. A click flips it and marks the style directly, without going through
    // Changed.
    connect(toggle, &QAbstractButton::clicked, this, [this, toggle] {
      host_.MarkModified();
      toggle->SetTransparent(!toggle->Transparent());
    });
  }
  // The multiline page has no effect list, so its group ends here.
  if (s.effect == nullptr) return;

  QVBoxLayout* effects = Column(s.page, s.effect_column);
  // When the effects share the font's column, 8 pixels keep the two groups apart.
  if (s.effect_column == s.font_column) effects->addSpacing(8);
  effects->addWidget(Label("3D эффекты:", sheet));
  auto* grid = new QGridLayout;
  f.effect = new QComboBox(sheet);
  f.effect->setObjectName(s.effect);
  for (const char* effect : kEffects) f.effect->addItem(Caption(effect));
  f.outline = new ColorList(s.outline, true, sheet);
  f.shadow = new ColorList(s.shadow, true, sheet);
  const char* labels[] = {"Стиль 3D", "Цвет контура", "Цвет тени"};
  QComboBox* lists[] = {f.effect, f.outline, f.shadow};
  for (int i = 0; i < 3; ++i) {
    // Row i of the grid pairs a label with lists[i]; the colon is appended only where the spec
    // asks for it.
    grid->addWidget(new QLabel(Caption(labels[i]) + (s.colon ? ":" : ""), sheet), i, 0);
    // The style list is 118 wide, like the face list; the two colour lists are 108.
    lists[i]->setFixedWidth(i == 0 ? 118 : 108);
    grid->addWidget(lists[i], i, 1);
    connect(lists[i], &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  }
  effects->addLayout(grid);
  controls_.insert(controls_.end(), {f.effect, f.outline, f.shadow});
}

void SettingsPages::BuildPanel(Panel& p) {
  const PanelSpec& s = *p.spec;
  QWidget* sheet = widget(s.page);
  auto* label = Label(s.label, sheet);
  p.panel = new ColorPanel(s.name, s.none_aware, sheet);
  p.panel->setFixedSize(60, 22);
  // Owned here until a column takes it: a hidden panel's line is never shown.
  auto line = std::make_unique<QHBoxLayout>();
  line->addWidget(p.panel);
  ColorPanel* panel = p.panel;
  p.panel->on_click = [this, panel] {
    // Marked even when the dialog is then cancelled.
    host_.MarkModified();
    // The panel changes only when the host returns a colour; a cancelled dialog leaves it as it
    // was.
    if (const std::optional<TColor> picked = host_.AskColor()) panel->TakePicked(*picked);
  };
  // Only some panels have a close button; it leaves the panel transparent with clNone as its
  // colour, which Store then writes for that field.
  if (s.close != nullptr) {
    QAbstractButton* close = Button(sheet, s.close, "Закрыть");
    line->addWidget(close);
    connect(close, &QAbstractButton::clicked, this, [this, panel] {
      host_.MarkModified();
      panel->SetTransparent(true);
      panel->SetColor(clNone);
    });
  }
  line->addStretch(1);
  // Hidden panels also go into controls_, so Set, Click and Values can still reach them.
  controls_.push_back(p.panel);
  if (s.hidden) {
    // Carried from the loaded package into the saved one, never shown.
    label->hide();
    p.panel->hide();
    return;
  }
  QVBoxLayout* column = Column(s.page, s.column);
  column->addWidget(label);
  // The layout moves to the column here; for hidden panels the unique_ptr deletes it on return
  // instead, while its widgets stay children of the sheet.
  column->addLayout(line.release());
}

void SettingsPages::BuildNumberField(NumberField& n) {
  const NumberSpec& s = *n.spec;
  QWidget* sheet = widget(s.page);
  QVBoxLayout* column = Column(s.page, s.column);
  column->addWidget(Label(s.label, sheet));
  n.edit = new QLineEdit(sheet);
  n.edit->setObjectName(s.edit);
  n.edit->setFixedWidth(60);
  // A read-only field changes only through Step.
  n.edit->setReadOnly(!s.typed);
  // The text before any Load: 100 for the width, 50 for the height and 1 for the outline.
  n.edit->setText(s.typed ? (s.field == &StyleSettings::classic_width ? "100" : "50") : "1");
  // The first value that undoing a change returns to.
  n.last_valid = n.edit->text();
  auto* arrows = new QWidget(sheet);
  arrows->setObjectName(s.spin);
  arrows->setFixedSize(16, 22);
  auto* up = new QToolButton(arrows);
  auto* down = new QToolButton(arrows);
  // Named after the arrow widget with Top or Bottom appended, as in "RxSpinButton4Top", so Click
  // can find each half.
  up->setObjectName(QString(s.spin) + "Top");
  down->setObjectName(QString(s.spin) + "Bottom");
  up->setArrowType(Qt::UpArrow);
  down->setArrowType(Qt::DownArrow);
  up->setGeometry(0, 0, 16, 11);
  down->setGeometry(0, 11, 16, 11);
  auto* line = new QHBoxLayout;
  line->setSpacing(1);
  line->addWidget(n.edit);
  line->addWidget(arrows);
  line->addStretch(1);
  column->addLayout(line);
  controls_.push_back(n.edit);
  // Points into numbers_, which is never resized after the constructor.
  NumberField* field = &n;
  connect(up, &QToolButton::clicked, this, [this, field] { Step(*field, +1); });
  connect(down, &QToolButton::clicked, this, [this, field] { Step(*field, -1); });
  // Only typed fields check their text on change; Step checks the read-only one.
  if (s.typed) {
    connect(n.edit, &QLineEdit::textChanged, this, [this, field] { EditChanged(*field); });
  }
}

void SettingsPages::BuildSlot(Slot& slot) {
  const SlotSpec& s = *slot.spec;
  QWidget* sheet = widget(s.page);
  QVBoxLayout* column = Column(s.page, s.column);
  if (s.label != nullptr) {
    auto* label = Label(s.label, sheet);
    // A slot without a selector puts its label alone above the buttons; with one, the label and
    // the selector share a line.
    if (s.selector == nullptr) {
      column->addWidget(label);
    } else {
      // The shape the file belongs to: not stored, marks nothing.
      slot.selector = new QComboBox(sheet);
      slot.selector->setObjectName(s.selector);
      for (const char* shape : kShapeNames) slot.selector->addItem(shape);
      auto* line = new QHBoxLayout;
      line->addWidget(label);
      line->addWidget(slot.selector);
      line->addStretch(1);
      column->addLayout(line);
      // Listed in controls_ so that Set can choose a shape before a file is opened or removed.
      controls_.push_back(slot.selector);
    }
  }
  const bool sound = s.kind == MediaKind::kSound;
  // Sound slots play and the others show; the show captions of selector slots and of the rest
  // differ only by a trailing space.
  const char* show_caption = sound ? "Играть" : s.selector != nullptr ? "Просмотр" : "Просмотр ";
  auto* line = new QHBoxLayout;
  line->setSpacing(2);
  QAbstractButton* open = Button(sheet, s.open, s.open_caption);
  QAbstractButton* remove = Button(sheet, s.remove, "Закрыть");
  QAbstractButton* show = Button(sheet, s.show, show_caption);
  for (QAbstractButton* b : {open, remove, show}) line->addWidget(b);
  line->addStretch(1);
  column->addLayout(line);
  // Points into slots_, which is fixed from the constructor on, so the handlers stay valid.
  const Slot* which = &slot;
  connect(open, &QAbstractButton::clicked, this, [this, which] { OpenSlot(*which); });
  connect(remove, &QAbstractButton::clicked, this, [this, which] { RemoveSlot(*which); });
  connect(show, &QAbstractButton::clicked, this, [this, which] { ShowSlot(*which); });
}

// ---- loading and storing

void SettingsPages::Load(const StyleSettings& settings) {
  // While this is set, Changed ignores the change signals that filling the controls raises.
  loading_ = true;
  // Stored text is CP1251; the widgets take UTF-8 through QString.
  auto q = [](const std::string& cp1251) { return QString::fromStdString(Cp1251ToUtf8(cp1251)); };
  style_name_->setText(q(settings.style_name));
  author_name_->setText(q(settings.author_name));
  author_mail_->setText(q(settings.author_mail));
  std::string text;
  // Description lines are joined with line breaks: {"a","b"} becomes "a\nb".
  for (const std::string& l : settings.description) text += (text.empty() ? "" : "\n") + l;
  description_->setPlainText(q(text));
  // A stored index out of the list shows no entry and is kept until another is chosen.
  auto select = [](QComboBox* list, int index) {
    // The stored index is kept in a property for Store to fall back on: size index 20 against 16
    // entries shows nothing, and Store writes 20 back.
    list->setProperty("stored", index);
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  };
  for (FontGroup& f : fonts_) {
    const FontSettings& font = settings.*(f.spec->field);
    f.face->SetFace(font.name);
    select(f.size, font.size_index);
    f.color->SetColor(font.color);
    f.bold->SetTransparent(font.bold);
    f.italic->SetTransparent(font.italic);
    f.under->SetTransparent(font.under);
    if (f.effect == nullptr) continue;
    select(f.effect, font.style3d);
    f.outline->SetColor(font.outline_color);
    f.shadow->SetColor(font.shadow_color);
  }
  for (Panel& p : panels_) {
    // The colour is set first, so SyncTransparency sees the loaded colour.
    p.panel->SetColor(settings.*(p.spec->field));
    p.panel->SyncTransparency();
  }
  // The typed fields check what loading puts in them, as they check every change.
  for (NumberField& n : numbers_) n.edit->setText(q(settings.*(n.spec->field)));
  loading_ = false;
}

void SettingsPages::Store(StyleSettings& settings) const {
  // The reverse of Load's conversion: widget text back to CP1251.
  auto s = [](const QString& text) { return Utf8ToCp1251(text.toStdString()); };
  settings.style_name = s(style_name_->text());
  settings.author_name = s(author_name_->text());
  settings.author_mail = s(author_mail_->text());
  settings.description.clear();
  // An empty memo splits into one empty line, so the description is stored with one empty entry.
  const QStringList lines = description_->toPlainText().split('\n');
  for (const QString& l : lines) {
    // Lines past kDescriptionLines are dropped.
    if (settings.description.size() == kDescriptionLines) break;
    settings.description.push_back(s(l));
  }
  auto index = [](const QComboBox* list) {
    // A list that shows no entry gives back the index Load kept; any chosen entry wins over it.
    return list->currentIndex() >= 0 ? list->currentIndex() : list->property("stored").toInt();
  };
  for (const FontGroup& f : fonts_) {
    FontSettings& font = settings.*(f.spec->field);
    font.name = f.face->Face();
    font.size_index = index(f.size);
    font.color = f.color->Color();
    font.bold = f.bold->Transparent();
    font.italic = f.italic->Transparent();
    font.under = f.under->Transparent();
    if (f.effect == nullptr) continue;
    font.style3d = index(f.effect);
    font.outline_color = f.outline->Color();
    font.shadow_color = f.shadow->Color();
  }
  // Hidden panels are written too, so they carry their loaded colour through.
  for (const Panel& p : panels_) settings.*(p.spec->field) = p.panel->Color();
  // Number texts are written as they stand, without another check.
  for (const NumberField& n : numbers_) settings.*(n.spec->field) = s(n.edit->text());
}

// ---- what the controls do

void SettingsPages::Changed() {
  // Every text and list change passes here; a change raised by Load marks nothing.
  if (!loading_) host_.MarkModified();
}

void SettingsPages::EditChanged(NumberField& field) {
  // A valid text becomes the new undo point.
  if (ReadInteger(field.edit->text())) {
    field.last_valid = field.edit->text();
    return;
  }
  // The message comes before the text is restored; restoring raises textChanged again, which finds
  // the old text valid and stops there.
  host_.ShowMessage(pagemsg::kInvalidValue);
  // The change is undone: the text before it comes back.
  field.edit->setText(field.last_valid);
}

void SettingsPages::Step(NumberField& field, int delta) {
  // Marks the style even when the step is refused.
  host_.MarkModified();
  const std::optional<long long> value = ReadInteger(field.edit->text());
  if (!value) {
    host_.ShowMessage(pagemsg::kInvalidValue);
    field.edit->setText(field.last_valid);
    return;
  }
  // The new number is set before the limits apply, e.g. "100" stepped up gives "101". For a typed
  // field each setText passes through EditChanged, which makes the valid result the undo point.
  field.edit->setText(QString::number(*value + delta));
  if (field.spec->typed) {
    // Stepping down stops at 5; a smaller typed number steps on below it.
    if (field.edit->text() == "4") field.edit->setText("5");
  } else {
    // The outline keeps within 1 to 4: 1 stepped down gives 0 and returns to 1, and 4 stepped up
    // gives 5 and returns to 4.
    if (field.edit->text() == "0") field.edit->setText("1");
    if (field.edit->text() == "5") field.edit->setText("4");
    // A read-only field has no textChanged handler, so its undo point is set here.
    field.last_valid = field.edit->text();
  }
}

std::string SettingsPages::SlotFile(const Slot& slot) const {
  std::string file = slot.spec->file;
  if (slot.selector != nullptr) {
    // The selector's index plus one replaces the '?': "Previous", index 2, makes "bi3_1.bmp", and
    // no selection counts as index 0. Only the slots whose file holds '?' have a selector.
    file[file.find('?')] = static_cast<char>('1' + std::max(0, slot.selector->currentIndex()));
  }
  return file;
}

// The member file as it lies in the working folder (names match without regard to case).
std::string SettingsPages::MemberPath(const std::string& file) const {
  // Joined by plain concatenation, unlike the copy target in OpenSlot, which is joined with
  // fs::path.
  return ResolvePath(work_ + file);
}

void SettingsPages::OpenSlot(const Slot& slot) {
  // Marked even when the dialog is cancelled or the copy fails.
  host_.MarkModified();
  // The fixed name is taken now, before the dialog.
  const std::string file = SlotFile(slot);
  // The player is closed before a sound member may be replaced.
  if (slot.spec->kind == MediaKind::kSound) CloseSound();
  const std::optional<std::string> chosen = host_.AskMediaFile(slot.spec->kind);
  if (!chosen) return;
  // A file that cannot be read leaves the slot as it was.
  if (!FileExists(*chosen)) {
    host_.ShowError(Format("Cannot read %s", {FileSystemToStored(*chosen)}));
    return;
  }
  std::error_code ec;
  // The old member is found with case ignored and removed first, so the copy under the fixed name
  // does not sit beside a name that differs only in case.
  const std::string old = MemberPath(file);
  if (FileExists(old)) fs::remove(old, ec);
  const fs::path target = fs::path(work_) / file;
  // Overwrites whatever is at the fixed name; errors go to ec instead of throwing.
  fs::copy_file(*chosen, target, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    // A failed copy removes whatever it may have left at the target; the old member is already
    // gone by then.
    fs::remove(target, ec);
    host_.ShowError(Format("Cannot copy %s to %s",
                           {FileSystemToStored(*chosen), FileSystemToStored(target.string())}));
    return;
  }
  // Traced with the member name, only after the copy has succeeded.
  host_.Trace("member-set", file);
}

void SettingsPages::RemoveSlot(const Slot& slot) {
  // Marked, where the table asks for it, even when there is no file to remove.
  if (slot.spec->remove_marks) host_.MarkModified();
  // The player is closed before any sound member is removed.
  if (slot.spec->kind == MediaKind::kSound) CloseSound();
  const std::string file = SlotFile(slot);
  const std::string path = MemberPath(file);
  std::error_code ec;
  // Traced only when a file existed and was removed; an absent member does nothing.
  if (FileExists(path) && fs::remove(path, ec)) host_.Trace("member-removed", file);
}

void SettingsPages::ShowSlot(const Slot& slot) {
  const SlotSpec& s = *slot.spec;
  // The animation slot shows through the same path as its page's preview button.
  if (s.kind == MediaKind::kAnimation) {
    ShowAnimation();
    return;
  }
  // Some slots mark the style just for being shown, before the file is even looked for.
  if (s.show_marks) host_.MarkModified();
  const std::string path = MemberPath(SlotFile(slot));
  // A missing member gives the no-sound or no-picture message, chosen by kind.
  if (!FileExists(path)) {
    host_.ShowMessage(s.kind == MediaKind::kSound ? pagemsg::kNoSound : pagemsg::kNoPicture);
    return;
  }
  if (s.kind == MediaKind::kSound) {
    PlaySound(path);
  } else {
    host_.ShowPicture(path);
  }
}

void SettingsPages::ShowAnimation() {
  // The background is taken before the animation file is looked for.
  const PreviewBackground background = Background();
  const std::string path = MemberPath("anim.gif");
  if (!FileExists(path)) {
    host_.ShowMessage(pagemsg::kNoAnimation);
    return;
  }
  host_.ShowAnimation(path, background);
}

void SettingsPages::PlaySound(const std::string& path) {
  try {
    // Whatever was open is closed first, so only one sound plays at a time.
    sound_->Close();
    sound_->SetFileName(FileSystemToStored(path));
    sound_->Open();
    sound_->Play();
    host_.Trace("play", FileSystemToStored(path));
  } catch (const std::exception& e) {
    host_.ShowError(e.what());
  }
}

void SettingsPages::CloseSound() { sound_->Close(); }

PreviewBackground SettingsPages::Background() const {
  // The member picture, when present, wins over the colours; otherwise the gradient runs between
  // the two page colours as the main page panels show them now, not as last stored.
  PreviewBackground background;
  const std::string picture = MemberPath("fon.bmp");
  if (FileExists(picture)) {
    background.picture = picture;
    return background;
  }
  for (const Panel& p : panels_) {
    if (p.spec->field == &StyleSettings::back_color) background.from = p.panel->Color();
    if (p.spec->field == &StyleSettings::back_color2) background.to = p.panel->Color();
  }
  return background;
}

void SettingsPages::PreviewPage(int page) {
  // The animated page has no preview of its own: it shows the animation file, so it needs
  // anim.gif.
  if (page == kImageAnimated) {
    ShowAnimation();
    return;
  }
  // Every other page passes its tab caption, trailing space included, together with the current
  // background.
  host_.Preview(kPages[page].caption, Background());
}

// ---- driving by name

bool SettingsPages::Set(const std::string& name, const std::string& utf8_value,
                        std::string& error) {
  QWidget* control = nullptr;
  // The whole list is searched, so if two controls share a name the last one wins.
  for (QWidget* c : controls_) {
    if (c->objectName().toStdString() == name) control = c;
  }
  const QString value = QString::fromStdString(utf8_value);
  // Tried in this order, with ColorList before the general list case, so colour lists take colour
  // text while face, size and effect lists match entries.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // Read-only fields are refused; typed text goes through EditChanged, so an invalid value is
    // reported and undone.
    if (edit->isReadOnly()) {
      error = "\"" + name + "\" cannot be typed into";
      return false;
    }
    edit->setText(value);
    return true;
  }
  if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
    // A literal backslash-n in the value becomes a line break, the reverse of what Values writes.
    memo->setPlainText(QString(value).replace("\\n", "\n"));
    return true;
  }
  if (auto* colors = dynamic_cast<ColorList*>(control)) {
    if (colors->SetColorText(utf8_value)) return true;
    error = "\"" + name + "\" has no colour \"" + utf8_value + "\"";
    return false;
  }
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    for (int i = 0; i < list->count(); ++i) {
      // An entry matches exactly or after trimming both sides, so "Вдавленный" finds "Вдавленный
      // ".
      if (list->itemText(i) == value || list->itemText(i).trimmed() == value.trimmed()) {
        // For the font and effect lists this raises Changed and marks the style; a shape selector
        // marks nothing.
        list->setCurrentIndex(i);
        return true;
      }
    }
    error = "\"" + name + "\" has no entry \"" + utf8_value + "\"";
    return false;
  }
  // Toggles and colour panels are in controls_ but take no value; Click reaches them instead.
  error = control == nullptr ? "no control \"" + name + "\"" : "\"" + name + "\" takes no value";
  return false;
}

bool SettingsPages::Click(const std::string& name, std::string& error) {
  const QString wanted = QString::fromStdString(name);
  for (QWidget* c : controls_) {
    // Colour panels are looked for first and clicked through their own Click.
    auto* panel = dynamic_cast<ColorPanel*>(c);
    if (panel != nullptr && panel->objectName() == wanted) {
      panel->Click();
      return true;
    }
  }
  // Anything else must be a button under the pages, found by object name: toggles, slot buttons,
  // arrow halves, close, preview and help.
  if (auto* button = findChild<QAbstractButton*>(wanted)) {
    button->click();
    return true;
  }
  error = "no control \"" + name + "\"";
  return false;
}

std::vector<std::string> SettingsPages::Values() const {
  std::vector<std::string> lines;
  for (QWidget* c : controls_) {
    std::string value;
    // One "NAME VALUE" line per control, in controls_ order; the kind checks run in this order,
    // with ColorList before the general list.
    if (auto* edit = qobject_cast<QLineEdit*>(c)) {
      value = edit->text().toStdString();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) {
      value = memo->toPlainText().replace("\n", "\\n").toStdString();
    } else if (auto* colors = dynamic_cast<ColorList*>(c)) {
      value = std::to_string(colors->Color());
    } else if (auto* list = qobject_cast<QComboBox*>(c)) {
      // A list that shows no entry reports "#" and the kept index, such as "#20".
      value = list->currentIndex() < 0 ? "#" + list->property("stored").toString().toStdString()
                                       : list->currentText().toStdString();
    } else if (auto* toggle = dynamic_cast<StyleToggle*>(c)) {
      value = toggle->Transparent() ? "on" : "off";
    } else if (auto* panel = dynamic_cast<ColorPanel*>(c)) {
      value = std::to_string(panel->Color()) + (panel->Transparent() ? " transparent" : " opaque");
    }
    lines.push_back(c->objectName().toStdString() + " " + value);
  }
  // After the controls come the member files present in the working folder, except prop.ini, each
  // with its size in bytes.
  for (const std::string& file : StyleDocument::MemberFiles()) {
    const std::string path = MemberPath(file);
    std::error_code ec;
    if (file != "prop.ini" && FileExists(path)) {
      // If the size cannot be read, ec is set and this overload of fs::file_size returns
      // static_cast<uintmax_t>(-1).
      lines.push_back("member " + file + " " + std::to_string(fs::file_size(path, ec)));
    }
  }
  return lines;
}

}  // namespace menu::palettier
