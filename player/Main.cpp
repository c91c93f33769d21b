#include "player/Main.h"

#include "classbuilder.h"
#include "classregistry.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"
#include "reader.h"

namespace menu {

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
  SetColor(clSilver);
  SetBounds(0, 0, 408, 427);

  Scene = new TPanel(this);
  Scene->SetName("Scene");
  Scene->bevelOuter = bvNone;
  Scene->SetColor(0xDBDBDB);
  Scene->SetAlign(alClient);
  Scene->SetParent(this);

  for (std::size_t i = 0; i < PCol.size(); ++i) {
    PCol[i] = new TPanel(this);
    PCol[i]->SetName("PCol" + std::to_string(i));
  }
  BlankMemo = new TMemo(this);
  BlankMemo->SetName("BlankMemo");
  BlankMemo->SetVisible(false);

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(100);
  Timer2 = new TTimer(this);
  Timer2->SetName("Timer2");
  Timer2->SetInterval(50);
  Timer2->SetEnabled(false);
  Timer2->OnTimer = TNotifyEvent([this](TPersistent* s) { Timer2Timer(s); }, "Timer2Timer");
  Timer3 = new TTimer(this);
  Timer3->SetName("Timer3");
  Timer3->SetInterval(100);
  Timer3->SetEnabled(false);

  PopupMenu = new TPopupMenu(this);
  PopupMenu->SetName("PopupMenu");
  ExitItem = new TMenuItem(this);
  ExitItem->SetName("ExitItem");
  PopupMenu->Items()->Add(ExitItem);
  Scene->SetPopupMenu(PopupMenu);

  OnActivate = TNotifyEvent([this](TPersistent* s) { FormActivate(s); }, "FormActivate");
  FormCreate(this);
}

TMainForm::~TMainForm() { DestroyComponents(); }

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
  RegisterStreamClasses(
      {&TPanel::StaticClassInfo(), &TLabel::StaticClassInfo(), &TMemo::StaticClassInfo()});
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
  SetBounds(Left(), Top(), width + 8, height + 27);
  Scene->SetBounds(0, 0, width, height);
  ExitItem->SetCaption("\xC2\xFB\xF5\xEE\xE4");  // "Выход"
  ShowPage(FPageName);
}

std::string TMainForm::MediaPath(std::string_view stored) const {
  return ResolveStoredPath(FAppDir, std::string("Pages\\") + std::string(stored));
}

void TMainForm::ShowPage(const std::string& name) {
  std::string path = MediaPath(name + ".pmp");
  if (name.empty() || !FileExists(path)) return;
  // Centred by the scene's width and the whole window's height.
  SetBounds((TScreen::Width() - Scene->Width()) / 2, (TScreen::Height() - Height()) / 2, Width(),
            Height());
  if (QWidget* w = Widget()) w->move(Left(), Top());
  LoadPage(path);
}

void TMainForm::ClearScene() {
  for (TControl* element : FElements) {
    element->Hide();
    element->SetParent(nullptr);
    delete element;
  }
  FElements.clear();
}

void TMainForm::LoadPage(const std::string& path) {
  if (!FileExists(path)) return;
  ClearScene();
  Application().ProcessMessagesFor(50);
  FElements.clear();
  for (TPanel* holder : PCol) holder->SetCaption("");
  try {
    TFileStream file(path, TFileStream::Mode::Read);
    for (TPanel* holder : PCol) ReadObjectStream(file, holder);
    FPageName = PCol[1]->Caption();
    FPageMusic = PCol[3]->Caption();
    Tracer().Line("page", FPageName);
  } catch (const Exception& e) {
    Application().HandleException(e);
  }
}

}  // namespace menu
