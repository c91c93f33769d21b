#include "player/Main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "player/HtmlSlots.h"
#include "player/Keywords.h"

#include "core/classbuilder.h"
#include "core/classregistry.h"
#include "core/exceptions.h"
#include "core/reader.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Font.h"

#include <algorithm>

namespace menu {

namespace {

// Qt asks each window that appears to paint itself by a queued request, which would come after
// the scene's first paint and paint every button and text box of the page a second time.
// Taken now, the requests join the scene's first paint.
void PaintNewWindowsWithScene() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

}  // namespace

const ClassInfo& TMainForm::StaticClassInfo() {
  static const ClassInfo info = ClassBuilder<TMainForm>("TMainForm", &TForm::StaticClassInfo())
                                    .Method("FormCreate", &TMainForm::FormCreate)
                                    .Method("FormActivate", &TMainForm::FormActivate)
                                    .Abstract()
                                    .Build();
  return info;
}

TMainForm::TMainForm(TComponent* owner, std::string app_dir, Trace* trace)
    : TForm(owner), FAppDir(IncludeTrailingSlash(app_dir)), trace_(trace) {
  SetName("MainForm");
  SetBorderStyle(bsSingleForm);
  SetBorderIcons((1u << biSystemMenu) | (1u << biMinimize));
  // Until a page centres it, the window stays where the window system puts it.
  position = poDefaultPosOnly;
  SetColor(clSilver);
  SetBounds(0, 0, 408, 427);

  Scene = new TPanel(this);
  Scene->SetName("Scene");
  Scene->bevelOuter = bvNone;
  Scene->SetColor(0xDBDBDB);
  Scene->SetAlign(alClient);
  Scene->SetParent(this);

  Background = new TRzBackground(this);
  Background->SetName("Background");
  Background->SetAlign(alClient);
  Background->SetImageStyle(isTiled);
  Background->SetGradientColorStart(clGray);
  Background->SetGradientColorStop(clSilver);
  Background->SetShowGradient(true);
  Background->SetShowImage(false);
  Background->SetParent(Scene);

  for (std::size_t i = 0; i < PCol.size(); ++i) {
    PCol[i] = new TPanel(this);
    PCol[i]->SetName("PCol" + std::to_string(i));
  }
  PIm = new TImage(this);
  PIm->SetName("PIm");
  PIm->SetVisible(false);
  PIm->SetAutoSize(true);
  BlankMemo = new TMemo(this);
  BlankMemo->SetName("BlankMemo");
  BlankMemo->SetVisible(false);
  CreateHtmlSlots(*this);

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(100);
  Timer1->OnTimer = TNotifyEvent([this](TPersistent* s) { Timer1Timer(s); }, "Timer1Timer");
  Timer2 = new TTimer(this);
  Timer2->SetName("Timer2");
  Timer2->SetInterval(50);
  Timer2->SetEnabled(false);
  Timer2->OnTimer = TNotifyEvent([this](TPersistent* s) { Timer2Timer(s); }, "Timer2Timer");
  Timer3 = new TTimer(this);
  Timer3->SetName("Timer3");
  Timer3->SetInterval(100);
  Timer3->SetEnabled(false);
  Timer3->OnTimer = TNotifyEvent([this](TPersistent* s) { Timer4Timer(s); }, "Timer4Timer");

  PopupMenu = new TPopupMenu(this);
  PopupMenu->SetName("PopupMenu");
  ExitItem = new TMenuItem(this);
  ExitItem->SetName("ExitItem");
  PopupMenu->Items()->Add(ExitItem);
  ExitItem->OnClick = TNotifyEvent([this](TPersistent* s) { ExitItemClick(s); }, "ExitItemClick");
  OnCloseQuery = TCloseQueryEvent([this](TPersistent* s, bool& ok) { FormCloseQuery(s, ok); },
                                  "FormCloseQuery");
  Background->SetPopupMenu(PopupMenu);

  OnActivate = TNotifyEvent([this](TPersistent* s) { FormActivate(s); }, "FormActivate");
  FormCreate(this);
  KeyboardStartup();
}

TMainForm::~TMainForm() {
  key_filter_.reset();
  DestroyComponents();
}

void TMainForm::FormCreate(TPersistent*) {
  FEndMarker = std::make_unique<SharedMemory>();
  FPendingGo.clear();
  FPendingShow.clear();
  FPendingExecute.clear();
  FPendingDir.clear();
  FMusicName.clear();
  FPageName.clear();
  FPageMusic.clear();
  FExiting = false;
  FReleased = true;
  AudioStartup();
  FElements.clear();
  RegisterElementClasses();
}

void TMainForm::FormActivate(TPersistent*) {
  FHtmlSlotCount = 0;
  TIniFile project(ResolveStoredPath(FAppDir, "Pages\\data.pll"));
  SetCaption(project.ReadString("Main", "Title", ""));
  Application().SetTitle(Caption());
  project.ReadString("Main", "Name", "");
  FPageName = project.ReadString("Pages", "Page0", "");
  int width = project.ReadInteger("Main", "Width", 400);
  int height = project.ReadInteger("Main", "Height", 400);
  // A scene larger than any screen would only cost memory (its background is a picture of
  // its size): it is cut to the largest size there is a reason for.
  if (width > kMaxSceneSide || height > kMaxSceneSide) {
    Application().ShowMessage(
        Format("The project's window of %s x %s pixels is too large; it is shown at most %s x %s",
               {std::to_string(width), std::to_string(height), std::to_string(kMaxSceneSide),
                std::to_string(kMaxSceneSide)}));
  }
  width = std::clamp(width, 0, kMaxSceneSide);
  height = std::clamp(height, 0, kMaxSceneSide);
  SetBounds(Left(), Top(), width + 8, height + 27);
  Scene->SetBounds(0, 0, width, height);
  ExitItem->SetCaption(std::string(kExitKeyword));
  ShowPage(FPageName);
}

std::string TMainForm::MediaPath(std::string_view stored) const {
  return ResolveStoredPath(FAppDir, std::string("Pages\\") + std::string(stored));
}

void TMainForm::ShowPage(const std::string& name) {
  if (loading_) return;
  std::string path = MediaPath(name + ".pmp");
  if (!FileExists(path)) return;
  PlaceWindow();
  LoadPage(path);
  FreeOther();
}

void TMainForm::PlaceWindow() {
  if (!full_screen_) {
    // Centred by the scene's width and the whole window's height.
    SetBounds((TScreen::Width() - Scene->Width()) / 2, (TScreen::Height() - Height()) / 2, Width(),
              Height());
    return;
  }
  if (BorderStyle() != bsNoneForm) {
    Scene->SetAlign(alNone);  // the page keeps its size in the middle of the screen
    SetBorderStyle(bsNoneForm);
    SetColor(clBlack);
    if (QWidget* w = Widget()) {
      // Escape leaves at once, whichever control has the keyboard (Keyboard.cpp).
      w->setWindowState(w->windowState() | Qt::WindowFullScreen);
    }
  }
  const int width = TScreen::Width(), height = TScreen::Height();
  SetBounds(0, 0, width, height);
  Scene->SetBounds((width - Scene->Width()) / 2, (height - Scene->Height()) / 2, Scene->Width(),
                   Scene->Height());
}

void TMainForm::Retire(TControl* element) {
  element->Hide();
  ForgetHtmlSource(*element);
  element->SetParent(nullptr);
  delete element;
}

void TMainForm::ClearScene() {
  std::vector<TControl*> elements;
  elements.swap(FElements);
  // Last first: each element then leaves the end of its parent's and owner's lists.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) Retire(*it);
}

void TMainForm::FreeOther() {
  std::vector<TControl*> others;
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(Components(i));
    const ElementKind* kind = c != nullptr ? FindKind(*c) : nullptr;
    if (kind != nullptr && kind->freed_with_page && c->CompStyle != FPageName &&
        std::find(FElements.begin(), FElements.end(), c) == FElements.end()) {
      others.push_back(c);
    }
  }
  for (TControl* c : others) Retire(c);
}

bool TMainForm::ReadElement(TFileStream& file, const TLabel& marker) {
  const std::string class_name = marker.Caption();
  auto found = kinds_.find(class_name);
  const ClassInfo* cls = found != kinds_.end() ? FindStreamClass(class_name) : nullptr;
  if (cls == nullptr) {
    // No kind: the element's record is read and dropped.
    TValueReader skipper(file);
    skipper.ReadSignature();
    skipper.SkipRecord();
    return false;
  }
  const ElementKind& kind = found->second;
  TControl* element = nullptr;
  if (kind.make) {
    element = kind.make(file, marker);
  } else {
    std::unique_ptr<TComponent> made(cls->Create(
        kind.owner == ElementKind::Owner::Scene ? static_cast<TComponent*>(Scene) : this));
    element = dynamic_cast<TControl*>(made.get());
    if (element == nullptr) throw EClassNotFound(Format(msg::kClassNotFound, {class_name}));
    if (kind.before) kind.before(*element);
    // Read from here on: its window, made as it joins the scene, takes the settings read
    // once, when the record is done, instead of the defaults first.
    element->SetState(csLoading, true);
    element->SetParent(Scene);
    ReadObjectStream(file, element);
    made.release();
  }
  if (kind.after) kind.after(*element);
  FElements.push_back(element);
  element->OnMouseDown = TMouseEvent([this](TPersistent* s, TMouseButton b, TShiftState sh, int x,
                                            int y) { ComponentMouseDown(s, b, sh, x, y); },
                                     "ComponentMouseDown");
  element->OnMouseMove = TMouseMoveEvent(
      [this](TPersistent* s, TShiftState sh, int x, int y) { ComponentMouseMove(s, sh, x, y); },
      "ComponentMouseMove");
  element->OnMouseUp = TMouseEvent([this](TPersistent* s, TMouseButton b, TShiftState sh, int x,
                                          int y) { ComponentMouseUp(s, b, sh, x, y); },
                                   "ComponentMouseUp");
  element->CompStyle = FPageName;
  return true;
}

// The window's hidden windowed controls (the HTML views) get their widgets once, so that a page
// that shows one finds it made.
void TMainForm::MakeHiddenWidgets() {
  if (hidden_widgets_made_) return;
  hidden_widgets_made_ = true;
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(Components(i));
    if (control != nullptr && control->Parent() != nullptr && control->Parent()->HandleAllocated())
      control->HandleNeeded();
  }
}

void TMainForm::LoadPage(const std::string& path) {
  HideHtmlSlots(*this);
  if (!FileExists(path)) return;
  loading_ = true;
  ForgetFocus();
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{loading_};
  {
    // The scene is painted once when cleared, and once when the new page is read, rather
    // than in as many pieces as there are elements.
    RepaintsHeld held(*Scene);
    ClearScene();
  }
  // The first page's pause, which the window spends waiting anyway, also readies the fonts,
  // loads the MP3 decoders and makes the widgets of the hidden HTML views; it stays as long.
  QElapsedTimer pause;
  pause.start();
  ReadyFonts();
  LoadDecoders();
  MakeHiddenWidgets();
  Application().ProcessMessagesFor(
      std::max(0, clear_pause_ms_ - static_cast<int>(pause.elapsed())));
  FElements.clear();
  for (TPanel* holder : PCol) holder->SetCaption("");
  try {
    TFileStream file(path, TFileStream::Mode::Read);
    for (TPanel* holder : PCol) ReadObjectStream(file, holder);
    ReadObjectStream(file, PIm);
    FPageName = PCol[1]->Caption();
    FPageMusic = PCol[3]->Caption();
    Tracer().Line("page", FPageName);

    Background->SetGradientColorStart(PCol[1]->Color());
    Background->SetGradientColorStop(PCol[2]->Color());
    bool gradient = PCol[0]->Tag() == 2;
    Background->SetShowGradient(gradient);
    if (!gradient) Background->SetImage(PIm->Picture());
    Background->SetShowImage(!gradient);

    RepaintsHeld held(*Scene);
    while (file.Position() < file.Size()) {
      TLabel marker(this);
      // Only its caption, the element's class, is wanted: it is never measured to its text.
      marker.SetAutoSize(false);
      marker.SetParent(this);
      ReadObjectStream(file, &marker);
      ReadElement(file, marker);
    }
    held.Release();
    PaintNewWindowsWithScene();
  } catch (const Exception& e) {
    // The load ends here: the file is closed, the elements built so far stay, and a page
    // switch that was waiting is dropped so the failure is reported once.
    FPendingGo.clear();
    Application().HandleException(e);
    return;
  }
  PlayMusic(FPageMusic);
}

}  // namespace menu
