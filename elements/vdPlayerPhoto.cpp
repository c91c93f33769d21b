/*
 * A photo album element: a folder tree on the left and, on the right, a framed view where pictures
 * appear through a fade control, with a title, a size display and Play, Stop, Previous and Next
 * buttons. FillFromFolder lists a folder into the tree, each picture node carrying its path
 * relative to that folder in data1. ShowNode works out a fitted size text, cached in data2, and
 * ShowPicture loads the file into the fade control centred in the frame. Play starts a timer whose
 * ticks call AdvanceShow, which moves to the next node, waits Interval milliseconds while events
 * run, then shows it, using the shared alive_ flag to notice whether the album was destroyed
 * meanwhile. Every input handler does nothing until Runtime is on, and the constructor leaves it
 * off.
 */
#include "elements/vdPlayerPhoto.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/codepage.h"
#include "core/exceptions.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlProps.h"
#include "platform/vcl/graphics/TransparentColor.h"

// Resources compiled into a static library are brought in by name.
static void InitElementResources() {
  // A function-local static is initialised once, so the resources are registered on the first
  // glyph load only and later calls skip it.
  static const bool done = [] {
    Q_INIT_RESOURCE(elements);
    return true;
  }();
  (void)done;
}

namespace menu {

namespace {

// The smallest size the album takes, matching the constructor's layout: tree panel 233 wide, a
// 7-pixel gap, view panel 313 wide, 553 in all; LayoutPanels grows the panel back to this.
constexpr int kMinWidth = 553, kMinHeight = 417;
// Message for EConvertError; Format puts the rejected text in place of %s.
constexpr std::string_view kNotAnInteger = "'%s' is not a valid integer value";
// Picture files the album shows, by extension.
constexpr std::string_view kPictureExtensions[] = {".bmp", ".jpg", ".jpeg", ".jpe", ".jfif",
                                                   ".gif", ".ico", ".wmf",  ".emf"};

// Reads the named bitmap from the compiled-in photo resources; when the resource cannot be opened,
// the bitmap comes back empty instead of raising.
std::unique_ptr<TBitmap> Glyph(const char* name) {
  InitElementResources();
  auto bitmap = std::make_unique<TBitmap>();
  QFile file(QString(":/photo/") + name + ".bmp");
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    bitmap->LoadFromBytes(
        ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()));
  }
  return bitmap;
}

// Accepts only a whole decimal integer: "120" gives 120, while "", "120X", "12 " or a value beyond
// int all raise EConvertError.
int ToInteger(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end) {
    throw EConvertError(Format(kNotAnInteger, {text}));
  }
  return value;
}

// The extension is lowercased first, so "A.JPG" matches ".jpg"; a name without an extension gives
// an empty string, which matches no entry.
bool IsPictureFile(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions), ext) !=
         std::end(kPictureExtensions);
}

// The entries of `folder` that stay inside `root` (links leading out are left out): pictures
// that are regular files and sub-folders, each in name order.
void ListFolder(const std::filesystem::path& root, const std::filesystem::path& folder,
                std::vector<std::filesystem::path>& pictures,
                std::vector<std::filesystem::path>& folders) {
  // With an error code, a folder that cannot be opened yields no entries instead of raising.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code ignored;
    // Links are resolved so that the prefix test sees where the entry really leads; an entry that
    // cannot be resolved is skipped.
    const std::filesystem::path real = std::filesystem::canonical(entry.path(), ignored);
    if (ignored) continue;
    // Compares whole path components: with root /a/b, /a/b/c passes but /a/bc does not; root must
    // itself be canonical for this to hold.
    const auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (r != root.end()) continue;  // outside the album's folder
    // The unresolved entry path is kept, so tree names and relative paths follow the folder as
    // listed, not the link target.
    if (entry.is_directory(ignored)) {
      folders.push_back(entry.path());
    } else if (entry.is_regular_file(ignored) && IsPictureFile(entry.path())) {
      pictures.push_back(entry.path());
    }
  }
  // All entries share one parent, so sorting the paths orders them by name, byte by byte.
  std::sort(pictures.begin(), pictures.end());
  std::sort(folders.begin(), folders.end());
}

// Adds the folder's pictures first, then its sub-folders, as children of parent. Pictures get
// kItem and their path relative to root in data1; sub-folders get kNode and a filler that runs
// FillNode on that folder only when the tree invokes it.
void FillNode(TTreeNode& parent, const std::filesystem::path& root,
              const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> pictures, folders;
  ListFolder(root, folder, pictures, folders);
  for (const auto& picture : pictures) {
    // Node text is the file name without its extension, converted from UTF-8 to CP1251.
    TTreeNode* node = parent.AddChild(Utf8ToCp1251(picture.stem().string()), TvdPlayerPhoto::kItem);
    node->data1 = std::filesystem::relative(picture, root).string();
  }
  for (const auto& sub : folders) {
    TTreeNode* node = parent.AddChild(Utf8ToCp1251(sub.filename().string()), TvdPlayerPhoto::kNode);
    // root and sub are captured by value, so the filler stays valid after this call returns.
    node->SetFiller([root, sub](TTreeNode& n) { FillNode(n, root, sub); });
  }
}

}  // namespace

const ClassInfo& TvdPlayerPhoto::StaticClassInfo() {
  // Runtime's stored default is 1, while the constructor itself sets runtime_ to false.
  static const ClassInfo info = [] {
    using S = TvdPlayerPhoto;
    ClassBuilder<S> b("TvdPlayerPhoto", &TPanel::StaticClassInfo());
    b.Bool("Runtime", &S::Runtime, &S::SetRuntime).Default(1);
    b.Bool("Playing", &S::Playing, &S::SetPlaying).Default(0);
    b.Str("PictToPath", &S::PictToPath, &S::SetPictToPath);
    b.Int("Interval", &S::Interval, &S::SetInterval).Default(3000);
    b.Color("AllColor", &S::AllColor, &S::SetAllColor);
    return b.Build();
  }();
  return info;
}

// Builds the fixed layout for the minimum size while the panel is hidden, and shows it at the end.
TvdPlayerPhoto::TvdPlayerPhoto(TComponent* owner) : TPanel(owner) {
  // Only a windowed owner becomes the parent; any other owner leaves the panel without one.
  if (auto* parent = dynamic_cast<TWinControl*>(owner)) SetParent(parent);
  SetVisible(false);
  SetBounds(Left(), Top(), kMinWidth, kMinHeight);
  SetCaption(" ");
  bevelOuter = bvNone;

  // Every sub-panel is owned by the album but parented where asked: DisplayPanel, for one, is
  // owned by the album yet sits inside ViewPanel.
  auto panel = [this](TWinControl* parent, int l, int t, int w, int h) {
    auto* p = new TfcPanel(this);
    p->SetParent(parent);
    p->SetBounds(l, t, w, h);
    p->SetCaption(" ");
    return p;
  };
  TreePanel = panel(this, 0, 0, 233, 417);
  ViewPanel = panel(this, 240, 0, 313, 417);

  Tree = new TfcTreeView(this);
  Tree->SetParent(TreePanel);
  Tree->SetBounds(8, 8, 216, 401);
  // A masked list: each glyph's bottom-left colour is its background.
  std::vector<QImage> glyphs;
  // The order NODE, NODESEL, ITEM, ITEMSEL fixes each glyph's index in the tree.
  for (const char* name : {"NODE", "NODESEL", "ITEM", "ITEMSEL"}) {
    glyphs.push_back(KeyOutColor(Glyph(name)->Image(), clNone));
  }
  Tree->SetGlyphs(std::move(glyphs));
  // Only the position is passed on; button and shift are dropped, so any button selects a node.
  Tree->OnMouseDown = TMouseEvent(
      [this](TPersistent*, TMouseButton, TShiftState, int x, int y) { TreeMouseDown(x, y); },
      "TreeMouseDown");

  Frame = new TRzBorder(this);
  Frame->SetParent(ViewPanel);
  Frame->SetBounds(8, 8, 297, 297);

  DisplayPanel = panel(ViewPanel, 8, 312, 297, 65);
  DisplayPanel->SetColor(clBlack);
  Title = new TLabel(this);
  Title->SetParent(DisplayPanel);
  Title->SetLeft(4);
  Title->SetTop(8);
  Title->Font()->SetColor(clWhite);
  Title->SetCaption("");
  SizeDisplay = new TRzLEDDisplay(this);
  SizeDisplay->SetParent(DisplayPanel);
  SizeDisplay->SetLeft(4);
  SizeDisplay->SetTop(28);
  // The LED display takes the frame's inner border style.
  SizeDisplay->SetBorderOuter(Frame->BorderInner());
  SizeDisplay->SetCaption("");

  // Each button's glyph resource name is also its event name, and spoken is its accessible name;
  // handler is a member function called on this album.
  auto button = [this](const char* glyph, int left, void (TvdPlayerPhoto::*handler)(),
                       const char* spoken) {
    auto* b = new TSpeedButton(this);
    b->accessibleName = spoken;
    b->SetParent(ViewPanel);
    b->SetBounds(left, 384, 25, 25);
    b->SetGlyph(Glyph(glyph).get());
    b->SetFlat(true);
    b->SetTransparent(true);
    b->OnClick = TNotifyEvent([this, handler](TPersistent*) { (this->*handler)(); }, glyph);
    return b;
  };
  PlayButton = button("PLAY", 8, &TvdPlayerPhoto::StartShow, "Play");
  StopButton = button("STOP", 32, &TvdPlayerPhoto::StopShow, "Stop");
  // Stop starts disabled because nothing is playing yet.
  StopButton->SetEnabled(false);
  PreviousButton = button("PREVIOUS", 64, &TvdPlayerPhoto::ShowPrevious, "Previous");
  NextButton = button("NEXT", 88, &TvdPlayerPhoto::ShowNext, "Next");

  Fade = new THarmFade(this);
  Fade->SetParent(ViewPanel);
  Fade->SetVisible(false);
  Fade->SetBlendRate(180);
  Fade->SetDisolvRate(180);
  // The fade starts from the panel's colour at construction; SetAllColor does not change it later.
  Fade->SetColorFrom(Color());

  StepTimer = new TTimer(this);
  StepTimer->SetEnabled(false);
  // The 200 ms tick only starts the next step; the pace of the show comes from Wait(interval_)
  // inside AdvanceShow.
  StepTimer->SetInterval(200);
  StepTimer->OnTimer = TNotifyEvent([this](TPersistent*) { TimerTick(); }, "StepTimerTimer");

  // Input stays off until SetRuntime turns it on.
  runtime_ = false;
  SetVisible(true);
}

TvdPlayerPhoto::~TvdPlayerPhoto() {
  *alive_ = false;
  // alive_ is cleared before the children go, so a Wait whose events destroyed the album returns
  // false instead of touching members.
  DestroyComponents();
}

// Colours the album and both side panels; the display panel stays black.
void TvdPlayerPhoto::SetAllColor(TColor v) {
  all_color_ = v;
  SetColor(v);
  TreePanel->SetColor(v);
  ViewPanel->SetColor(v);
}

// Replaces the three panels' pointer handlers so their events are raised as the album's own, with
// the coordinates of the panel that got them.
void TvdPlayerPhoto::ForwardPanelEvents() {
  for (TfcPanel* p : {TreePanel, ViewPanel, DisplayPanel}) {
    p->OnMouseDown = TMouseEvent([this](TPersistent*, TMouseButton b, TShiftState s, int x,
                                        int y) { OnMouseDown(this, b, s, x, y); },
                                 "PanelMouseDown");
    p->OnMouseMove = TMouseMoveEvent(
        [this](TPersistent*, TShiftState s, int x, int y) { OnMouseMove(this, s, x, y); },
        "PanelMouseMove");
    p->OnMouseUp = TMouseEvent([this](TPersistent*, TMouseButton b, TShiftState s, int x,
                                      int y) { OnMouseUp(this, b, s, x, y); },
                               "PanelMouseUp");
  }
}

void TvdPlayerPhoto::FillFromFolder(const std::string& folder) {
  std::error_code ec;
  // A path that does not exist or is not a folder leaves the tree and folder_ untouched.
  const std::filesystem::path root = std::filesystem::canonical(folder, ec);
  if (ec || !std::filesystem::is_directory(root, ec)) return;
  // The trailing separator lets PicturePath append data1 directly; a non-empty folder_ also turns
  // on SizeText's header reading.
  folder_ = IncludeTrailingSlash(root.string());
  // Cleared before the tree is emptied, so it never points into cleared nodes.
  current_ = nullptr;
  Tree->Clear();
  FillNode(Tree->Root(), root, root);
}

// ---- layout

void TvdPlayerPhoto::Resize() {
  TPanel::Resize();
  // Runs the album's own layout after the panel's resize handling.
  LayoutPanels();
}

void TvdPlayerPhoto::LayoutPanels() {
  // laying_out_ turns away the Resize that the SetBounds calls below cause. Fade is made after
  // every control used here, so a non-null Fade means they all exist.
  if (laying_out_ || TreePanel == nullptr || Fade == nullptr) return;
  laying_out_ = true;
  // Resets the flag on any exit, including an exception from SetBounds.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{laying_out_};
  // Too small is grown to the minimum, so 500x600 becomes 553x600; the nested Resize is turned
  // away and layout goes on with the new size.
  if (Width() < kMinWidth || Height() < kMinHeight) {
    SetBounds(Left(), Top(), std::max(Width(), kMinWidth), std::max(Height(), kMinHeight));
  }
  const int w = Width(), h = Height();
  // The view takes everything right of the 240-pixel tree column; width 800 gives 560.
  ViewPanel->SetBounds(ViewPanel->Left(), ViewPanel->Top(), w - 240, h);
  // The frame and display keep 8 pixels on each side of the view, 16 in all.
  Frame->SetBounds(Frame->Left(), Frame->Top(), ViewPanel->Width() - 16, Frame->Height());
  DisplayPanel->SetBounds(DisplayPanel->Left(), DisplayPanel->Top(), ViewPanel->Width() - 16,
                          DisplayPanel->Height());
  TreePanel->SetBounds(TreePanel->Left(), TreePanel->Top(), TreePanel->Width(), h);
  Tree->SetBounds(Tree->Left(), Tree->Top(), Tree->Width(), h - 16);
  for (TSpeedButton* b : {PlayButton, StopButton, PreviousButton, NextButton}) {
    // Buttons sit 33 above the bottom: 25 high plus an 8-pixel margin.
    b->SetBounds(b->Left(), h - 33, b->Width(), b->Height());
  }
  // The display goes 73 above the buttons (65 high plus 8), and the frame then ends 8 above the
  // display. With h = 417 this puts the buttons at 384 and the display at 311, and makes the frame
  // 295 high.
  DisplayPanel->SetBounds(DisplayPanel->Left(), PreviousButton->Top() - 73, DisplayPanel->Width(),
                          DisplayPanel->Height());
  Frame->SetBounds(Frame->Left(), Frame->Top(), Frame->Width(), DisplayPanel->Top() - 16);
}

// ---- showing pictures

std::string TvdPlayerPhoto::PicturePath(const std::string& file_name) const {
  // After FillFromFolder, file_name is relative to that folder; otherwise it is appended to
  // PictToPath and mapped by StoredToFileSystem.
  if (!folder_.empty()) return folder_ + file_name;
  return StoredToFileSystem(pict_to_path_ + file_name);
}

const std::string& TvdPlayerPhoto::SizeText(TTreeNode& node) {
  // Folders, an already worked-out size, and albums not filled from a folder all get data2 as it
  // stands.
  if (node.ImageIndex() != kItem || !node.data2.empty() || folder_.empty()) return node.data2;
  // The picture's own size from its file's header, made smaller to fit the frame.
  const std::string path = PicturePath(node.data1);
  // Only the header size is asked for first, so the pixels are not decoded.
  QImageReader reader(QString::fromStdString(path));
  QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) {
    TPicture picture;  // formats without a header size; a damaged file fails here
    picture.LoadFromFile(path);
    size = QSize(picture.Width(), picture.Height());
  }
  // At least 1, so the scaling below always has a non-empty target.
  const int fw = std::max(1, Frame->Width()), fh = std::max(1, Frame->Height());
  // Only a picture too large for the frame is shrunk: 4000x3000 in a 297x297 frame becomes
  // 297x222, while smaller pictures keep their size.
  if (size.width() > fw || size.height() > fh) size = size.scaled(fw, fh, Qt::KeepAspectRatio);
  // Cached as "WxH" with a capital X, such as "297X222", each side at least 1; ShowPicture parses
  // this text back.
  node.data2 =
      std::to_string(std::max(1, size.width())) + "X" + std::to_string(std::max(1, size.height()));
  return node.data2;
}

void TvdPlayerPhoto::ShowPicture(const std::string& file_name, const std::string& size_text,
                                 bool fade) {
  // An empty name or size text shows nothing.
  if (file_name.empty() || size_text.empty()) return;
  // Hidden before parsing, so a bad size text leaves nothing shown.
  Fade->Hide();
  const std::size_t x = size_text.find('X');
  const int width = ToInteger(size_text.substr(0, x));
  // A text without 'X' fails on the height through ToInteger(""); "297X222" gives 297 and 222.
  const int height = x == std::string::npos ? ToInteger("") : ToInteger(size_text.substr(x + 1));
  // Centred in the frame: a 297x222 picture in a frame at (8, 8), 297x295, goes to (8, 44).
  Fade->SetBounds(Frame->Left() + (Frame->Width() - width) / 2,
                  Frame->Top() + (Frame->Height() - height) / 2, width, height);
  const std::string path = PicturePath(file_name);
  // A fade blends from the previous picture into the new one and then makes it the start of the
  // next blend; without a fade, the picture replaces the start picture directly.
  if (fade) {
    Fade->PicTo()->LoadFromFile(path);
    Fade->Show();
    Fade->Blend();
    Fade->SetPicFrom(Fade->PicTo());
  } else {
    Fade->PicFrom()->LoadFromFile(path);
    Fade->Show();
  }
  // Raised only when the load succeeded, since a load failure throws before this line.
  if (OnPictureShown) OnPictureShown(path, fade);
}

void TvdPlayerPhoto::ShowNode(TTreeNode& node, bool fade) {
  Title->SetCaption(node.Text());
  // SizeText may throw after the title has changed, leaving the selection and the picture as they
  // were.
  const std::string& size = SizeText(node);
  SizeDisplay->SetCaption(size);
  Tree->SetSelected(&node);
  ShowPicture(node.data1, size, fade);
}

// ---- input

void TvdPlayerPhoto::TreeMouseDown(int x, int y) {
  if (!runtime_) return;
  TTreeNode* node = Tree->NodeAt(x, y);
  // A click beside every node only beeps.
  if (node == nullptr) {
    QApplication::beep();
    return;
  }
  // A click on a node stops a running show and shows that node at once, without a fade.
  if (playing_) StopShow();
  current_ = node;
  ShowNode(*node, false);
}

void TvdPlayerPhoto::StartShow() {
  if (!runtime_) return;
  // Previous and Next are locked while AdvanceShow moves current_; the first step comes on a later
  // tick, not here.
  PlayButton->SetEnabled(false);
  StopButton->SetEnabled(true);
  PreviousButton->SetEnabled(false);
  NextButton->SetEnabled(false);
  playing_ = true;
  StepTimer->SetEnabled(true);
}

void TvdPlayerPhoto::StopShow() {
  if (!runtime_) return;
  PlayButton->SetEnabled(true);
  StopButton->SetEnabled(false);
  PreviousButton->SetEnabled(true);
  NextButton->SetEnabled(true);
  playing_ = false;
  StepTimer->SetEnabled(false);
  // Raised both for the Stop button and when the show runs out of nodes.
  if (OnShowStopped) OnShowStopped();
}

void TvdPlayerPhoto::ShowPrevious() {
  if (!runtime_ || current_ == nullptr) return;
  TTreeNode* node = current_->PrevInTree();
  // Moves only onto a picture; when the neighbour is a folder or there is none, nothing changes.
  if (node == nullptr || node->ImageIndex() != kItem) return;
  current_ = node;
  ShowNode(*node, false);
}

void TvdPlayerPhoto::ShowNext() {
  if (!runtime_ || current_ == nullptr) return;
  TTreeNode* node = current_->NextInTree();
  // Moves only onto a picture, as ShowPrevious does.
  if (node == nullptr || node->ImageIndex() != kItem) return;
  current_ = node;
  ShowNode(*node, false);
}

void TvdPlayerPhoto::TimerTick() {
  // A tick while AdvanceShow sits in Wait is ignored, so steps never overlap although Wait runs
  // the event loop.
  if (playing_ && !waiting_) AdvanceShow();
}

// Returns false when the album was destroyed during the wait; waiting_ then stays set, and the
// caller must return without touching members.
bool TvdPlayerPhoto::Wait(int ms) {
  // Events are handled meanwhile; a page switch among them may take the album away.
  const std::shared_ptr<bool> alive = alive_;
  waiting_ = true;
  Application().ProcessMessagesFor(ms);
  if (!*alive) return false;
  waiting_ = false;
  return true;
}

// One step of the show: a current folder is expanded and shown with a fade, then the cursor moves
// to the node after it, while a current picture moves the cursor to the next node. After Interval
// ms the new current node is shown with a fade. Tracing folder F holding a and b: showing F, then
// a; the next tick shows b; the tick after that stops the show when nothing follows b.
void TvdPlayerPhoto::AdvanceShow() {
  TTreeNode* shown = nullptr;
  try {
    TTreeNode* next = current_ != nullptr ? current_->NextInTree() : nullptr;
    // Nothing after the current node, or no current node at all, ends the show.
    if (next == nullptr) {
      StopShow();
      return;
    }
    if (current_->ImageIndex() == kNode) {
      current_->Expand();
      shown = current_;
      ShowNode(*current_, true);
      current_ = current_->NextInTree();
    } else if (current_->ImageIndex() == kItem) {
      current_ = next;
    } else {
      // A node of neither kind ends the step without moving, so the show stays on it.
      return;
    }
    // The album may be gone after the wait; then nothing more is touched.
    if (!Wait(interval_)) return;
    shown = current_;
    ShowNode(*current_, true);
  } catch (const std::exception& e) {
    // A picture that cannot be shown is reported once; the show goes on with the next one.
    const std::string key = shown != nullptr ? shown->data1 : std::string();
    // The key is the failing node's path, or empty when nothing was being shown; each key is
    // reported once per album, and current_ has already moved on, so the next tick goes to the
    // following node.
    if (reported_.insert(key).second) Application().HandleException(e);
  }
}

}  // namespace menu
