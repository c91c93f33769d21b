/*
 * Builds one fixed set of preview windows and shows a style's element kinds in them. Windows
 * creates every form, element and pointer handler once. Show chooses a form by page name, pushes
 * the style's fonts and colours, plus the sounds and pictures found in the working folder, onto
 * its elements, sets the page background and hands the form to Present. Present closes any preview
 * still open and shows the new one modally. The handlers reach the user only through PreviewHost,
 * and Describe reports the open window's controls as text lines.
 */
#include "palettier/Previews.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/codepage.h"
#include "elements/vdButtonClassic.h"
#include "elements/vdButtonImage.h"
#include "elements/vdImageAnimated.h"
#include "elements/vdImageGalery.h"
#include "elements/vdPlayerVideo.h"
#include "elements/vdTextHot.h"
#include "elements/vdTextMultiline.h"
#include "elements/vdTextSimple.h"
#include "graphics/vdShape.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Image.h"
#include "platform/widgets/RzBackground.h"

namespace menu::palettier {

namespace fs = std::filesystem;

namespace {

constexpr TColor kGradientStart = 16744576;  // a light blue

// The sample paragraph of the multi-line text: long enough to wrap and scroll.
constexpr const char* kSampleText[] = {
    "One of the most effective ways to safely transfer secret information is ",
    "to hide it where nobody expects a message at all: in the noise of a picture, ",
    "in the spacing of a printed page, or in the order of ordinary words. ",
    "The art is old, and every age has given it new tools and new names; ",
    "what stays the same is the wish to be read by one person and passed over by all the ",
    "others, who see nothing but a harmless letter, a song or a holiday photograph."};

// ResolvePath is applied to the joined string, and "" stands for a missing file; callers test for
// "" before using the result.
std::string Member(const std::string& work, const std::string& file) {
  const std::string path = ResolvePath(work + file);
  return FileExists(path) ? path : std::string();
}

// The font of a page: face, size by its list position, colour and the three styles.
void ApplyFont(TFont& font, const FontSettings& f) {
  font.SetName(f.name);
  // A size index outside kFontSizes leaves the font at the size it already had.
  if (f.size_index >= 0 && f.size_index < static_cast<int>(kFontSizes.size())) {
    font.SetSize(kFontSizes[f.size_index]);
  }
  font.SetColor(f.color);
  TFontStyles style = font.Style();
  // Each flag sets or clears only its own bit, so any other style bits the font had stay as they
  // were.
  auto apply = [&](bool on, TFontStyle s) { style = on ? style | (1u << s) : style & ~(1u << s); };
  apply(f.bold, fsBold);
  apply(f.italic, fsItalic);
  apply(f.under, fsUnderline);
  font.SetStyle(style);
}

// The 3D effect: outline and shadow colour, then the text style by the effect's index.
void ApplyEffect(TfcTextOptions& text, const FontSettings& f) {
  text.SetOutlineColor(f.outline_color);
  text.Shadow()->SetColor(f.shadow_color);
  static constexpr TfcLabelStyle kStyles[] = {fclsDefault, fclsLowered, fclsOutline, fclsRaised,
                                              fclsDefault};
  // Index 4 is the default style with the shadow on. Anything outside 0..4 falls back to 0, so 2
  // gives the outline style with no shadow and 7 gives the default style with no shadow.
  const int index = f.style3d >= 0 && f.style3d <= 4 ? f.style3d : 0;
  text.SetStyle(kStyles[index]);
  text.Shadow()->SetEnabled(index == 4);
}

void Centre(TControl& element, const TForm& form) {
  // Takes half the free space on each axis, rounded half away from zero: a 52-pixel element on a
  // 441-pixel width gets left (441 - 52) / 2 = 194.5, rounded to 195.
  element.SetBounds(static_cast<int>(std::lround((form.Width() - element.Width()) / 2.0)),
                    static_cast<int>(std::lround((form.Height() - element.Height()) / 2.0)),
                    element.Width(), element.Height());
}

// Loads a picture file into a bitmap; false when the file cannot be read.
bool LoadBitmap(TBitmap& bitmap, const std::string& path, PreviewHost& host) {
  // Errors reach the user through the host and become a false return, so the pointer handlers that
  // call this never throw.
  try {
    TPicture picture;
    picture.LoadFromFile(path);
    bitmap.Assign(picture.Graphic());
    return true;
  } catch (const std::exception& e) {
    host.ShowError(e.what());
    return false;
  }
}

}  // namespace

// ---- the common frame

PreviewForm::PreviewForm(const std::string& name, const char* caption, int client_width,
                         int client_height, PreviewHost& host)
    : TForm(nullptr), host_(host) {
  SetName(name);
  SetCaption(Utf8ToCp1251(caption));
  SetBorderStyle(bsSingleForm);
  SetBorderIcons(1u << biSystemMenu);
  position = poDesigned;
  // The frame sizes are added so that the client area has exactly the width and height given.
  SetBounds(0, 0, client_width + FrameWidth(), client_height + FrameHeight());
  background_ = new TRzBackground(this);
  background_->SetName("RzBackground1");
  background_->SetParent(this);
  background_->SetAlign(alClient);
  background_->SetGradientColorStart(kGradientStart);
  background_->SetGradientColorStop(clAqua);
  background_->SetShowGradient(true);
}

void PreviewForm::SetPageBackground(const PreviewBackground& background) {
  // A picture file as texture replaces the gradient. A load error is reported, and the texture is
  // still set from the picture object.
  if (!background.picture.empty()) {
    TPicture picture;
    try {
      picture.LoadFromFile(background.picture);
    } catch (const std::exception& e) {
      host_.ShowError(e.what());
    }
    background_->SetTexture(&picture);
    background_->SetShowGradient(false);
  } else {
    // Windows are reused from page to page, so an empty picture is set to clear any texture left
    // by an earlier page before the gradient comes back.
    TPicture none;
    background_->SetTexture(&none);
    background_->SetGradientColorStart(background.from);
    background_->SetGradientColorStop(background.to);
    background_->SetShowGradient(true);
  }
}

void PreviewForm::ShowModal(QWidget* over, bool headless) {
  // Centres the window on the owner's frame using integer halves: an owner at (100, 50) sized
  // 800x600 and a 455x270 window give (272, 215).
  if (over != nullptr) {
    const QRect r = over->frameGeometry();
    SetBounds(r.x() + (r.width() - Width()) / 2, r.y() + (r.height() - Height()) / 2, Width(),
              Height());
  }
  QWidget* w = Handle();
  w->setWindowModality(Qt::ApplicationModal);
  Show();
  // The trace line is written in both modes, before the headless return, so a script sees every
  // window that opens.
  host_.Trace("window", Name() + " " + std::to_string(Width()) + "x" + std::to_string(Height()));
  // Headless runs return with the window still open, so the script can send pointer input to it
  // and close it.
  if (headless) return;
  // A nested event loop blocks the caller until the window closes. The close handler is wrapped so
  // the form's earlier handler still runs before the loop quits; it is put back afterwards because
  // the lambda refers to the local loop.
  QEventLoop loop;
  const TCloseEvent earlier = OnClose;
  OnClose = [&](TPersistent* sender, TCloseAction& action) {
    earlier(sender, action);
    loop.quit();
  };
  loop.exec();
  OnClose = earlier;
}

// ---- the windows

struct Previews::Windows {
  explicit Windows(const std::string& program, PreviewHost& host);

  // Each preview form is a member and lives as long as Previews. The element pointers below are
  // created with their form as owner and are not deleted here.
  PreviewForm fon, ts, th, tm, anim, ig, sh, bc, bi, pl, gr, about;
  TvdTextSimple* text_simple;
  TvdTextHot* text_hot;
  // Shared by the hot text's move, down and up handlers: while it is set, moving shows the click
  // colour instead of the hover colour.
  bool hot_pressed = false;
  TvdTextMultiline* text_mult;
  TvdImageAnimated* animation;
  TvdImageGalery* gallery;
  TvdShape* shapes[4];
  TvdButtonClassic* classic[4];
  // One pressed flag per classic button. The handlers hold references to these flags, which stay
  // valid because Windows is only reached through a unique_ptr and never moves.
  bool classic_pressed[4] = {};
  TvdButtonImage* image_buttons[4];
  // Auto-sized and hidden: loading a picture into it gives that picture's width and height, used
  // to size a picture button.
  TImage* measure;  // the hidden picture that measures the buttons' pictures
  TvdPlayerVideo* video;
  TImage* viewer_image;

  void BuildAbout(const std::string& program, PreviewHost& host);
  void ArrangeClassic(int width, int height);
  void ArrangeImageButtons();
};

// The numbers are client sizes in pixels; Cyrillic captions are converted to Windows-1251 by the
// form.
Previews::Windows::Windows(const std::string& program, PreviewHost& host)
    : fon("FonForm", "Главные", 534, 339, host),
      ts("TSForm", "TextSimple", 441, 235, host),
      th("THForm", "TextHot", 480, 181, host),
      tm("TMForm", "TextMultiline", 466, 193, host),
      anim("AnimForm", "ImageAnimated", 431, 234, host),
      ig("IGForm", "ImageGalery", 464, 278, host),
      sh("SHForm", "Shapes", 312, 227, host),
      bc("BCForm", "ButtonClassics", 459, 166, host),
      bi("BIForm", "ButtonImages", 476, 219, host),
      pl("PLForm", "Players", 372, 283, host),
      gr("GrForm", "Просмотр", 500, 500, host),
      about("AboutForm", "О программе ...", 299, 345, host) {
  // The static text.
  text_simple = new TvdTextSimple(&ts);
  text_simple->SetName("TextSimple");
  text_simple->SetParent(&ts);
  text_simple->SetBounds(208, 120, 52, 13);
  text_simple->SetCaption("TextSimple");
  text_simple->SetTransparent(true);
  text_simple->TextOptions()->SetAlignment(taLeftJustify);
  text_simple->TextOptions()->SetVAlignment(vaTop);
  text_simple->TextOptions()->Shadow()->SetXOffset(5);
  text_simple->TextOptions()->Shadow()->SetYOffset(5);

  // The hot text and its pointer feedback.
  text_hot = new TvdTextHot(&th);
  text_hot->SetName("TextSimple");
  text_hot->SetParent(&th);
  text_hot->SetBounds(224, 96, 38, 13);
  text_hot->SetCaption("TextHot");
  text_hot->SetTransparent(true);
  text_hot->TextOptions()->SetAlignment(taLeftJustify);
  text_hot->TextOptions()->SetVAlignment(vaTop);
  // Each showing resets the flags, so the first move plays the hover sound and takes the font
  // colour afresh.
  th.OnShow = [this](TPersistent*) {
    text_hot->MoveColFixed = false;
    text_hot->Move1 = true;
    text_hot->Move2 = true;
  };
  text_hot->OnMouseMove = [this, &host](TPersistent*, TShiftState, int, int) {
    TvdTextHot& t = *text_hot;
    // Move1 lets the hover sound play once per entry: it is cleared here and set again by
    // OnMouseLeave.
    if (t.Move1) {
      if (!t.Sound2.empty()) host.PlaySound(t.Sound2);
      t.Move1 = false;
    }
    if (t.Col2 != clNone) {
      // The first move with a hover colour saves the normal font colour into TextCol2, which the
      // up and leave handlers restore. MoveColFixed stops later moves from saving the hover colour
      // instead.
      if (!t.MoveColFixed) {
        t.TextCol2 = t.Font()->Color();
        t.MoveColFixed = true;
      }
      t.Font()->SetColor(hot_pressed ? t.Col1 : t.Col2);
    }
  };
  // With no click colour (clNone), presses change nothing and hot_pressed stays false.
  text_hot->OnMouseDown = [this](TPersistent*, TMouseButton, TShiftState, int, int) {
    if (text_hot->Col1 == clNone) return;
    text_hot->Font()->SetColor(text_hot->Col1);
    hot_pressed = true;
  };
  // Release goes back to the saved normal colour, not the hover colour, until the next move sets
  // the hover colour again.
  text_hot->OnMouseUp = [this](TPersistent*, TMouseButton, TShiftState, int, int) {
    if (text_hot->Col1 == clNone) return;
    text_hot->Font()->SetColor(text_hot->TextCol2);
    hot_pressed = false;
  };
  text_hot->OnMouseLeave = [this](TPersistent*) {
    if (text_hot->Col2 != clNone) text_hot->Font()->SetColor(text_hot->TextCol2);
    text_hot->Move1 = true;
  };
  // The click sound plays only when one has been set by Show.
  text_hot->OnClick = [this, &host](TPersistent*) {
    if (!text_hot->Sound1.empty()) host.PlaySound(text_hot->Sound1);
  };

  // The multi-line text with its sample paragraph.
  text_mult = new TvdTextMultiline(&tm);
  text_mult->SetName("TextMult");
  text_mult->SetParent(&tm);
  text_mult->SetBounds(8, 8, 449, 177);
  text_mult->Font()->SetName("Arial");
  text_mult->Font()->SetHeight(-13);
  text_mult->SetScrollBars(ssBoth);
  for (const char* line : kSampleText) text_mult->Lines()->Add(line);

  // The animation.
  animation = new TvdImageAnimated(&anim);
  animation->SetName("Im");
  animation->SetParent(&anim);
  animation->SetBounds(2, 2, 233, 89);
  animation->SetAnimate(true);

  // The gallery, filled once with the sample pictures beside the program.
  gallery = new TvdImageGalery(&ig);
  gallery->SetName("ImageGalery");
  gallery->SetParent(&ig);
  gallery->SetBounds(8, 8, 449, 265);
  gallery->SetPicWd(100);
  gallery->SetPicHg(100);
  gallery->SetRunMode(true);
  try {
    // Eight pictures alternate between st3.jpg and st4.jpg from the program folder. A failure
    // stops the filling at that picture, and Arrange still lays out whatever was added.
    for (int i = 0; i < 8; ++i) gallery->AddPicture(program + (i % 2 == 0 ? "st3.jpg" : "st4.jpg"));
  } catch (const std::exception& e) {
    host.ShowError(e.what());
  }
  gallery->Arrange();

  // The four shapes.
  constexpr struct {
    int left, top;
    TGPShapeType shape;
  } kShapes[] = {
      {24, 16, gstStar}, {24, 120, gstRectangle}, {152, 16, gstEllipse}, {160, 120, gstRoundRect}};
  // The four shapes share every setting except position and kind; Show later sets their colours
  // and outline width from the style.
  for (int i = 0; i < 4; ++i) {
    auto* s = shapes[i] = new TvdShape(&sh);
    s->SetName("vdShape" + std::to_string(i + 1));
    s->SetParent(&sh);
    s->SetBounds(kShapes[i].left, kShapes[i].top, 121, 89);
    s->SetShape(kShapes[i].shape);
    s->SetBackColor(clWhite);
    s->SetFillDirection(gdUp);
    s->SetForeColor(clBlack);
    s->SetGradientToColor(clBlack);
    s->SetInVectorPercent(50);
    s->SetOutlineColor(clBlack);
    s->SetOutlineStyle(psSolid);
    s->SetOutlineWidth(1);
    s->SetPattern(bsClear);
    s->SetRoundPerc(25);
    s->SetShadowColor(clBlack);
    s->SetShadowDepth(5);
    s->SetShadowOrient(soNone);
    s->SetStartingAngle(90);
    s->SetSurfaceType(stGradientFill);
    s->SetVectors(10);
  }

  // The classic buttons and their pointer feedback.
  constexpr struct {
    const char* caption;
    TfcShapeType shape;
    TfcShapeOrientation orientation;
  } kClassic[] = {{"ButtonClassicRect", TfcShapeType::bsRect, TfcShapeOrientation::soLeft},
                  {"ButtonClassicEllipse", TfcShapeType::bsEllipse, TfcShapeOrientation::soLeft},
                  {"ButtonClassicPrevious", TfcShapeType::bsArrow, TfcShapeOrientation::soLeft},
                  {"ButtonClassicNext", TfcShapeType::bsArrow, TfcShapeOrientation::soRight}};
  for (int i = 0; i < 4; ++i) {
    auto* b = classic[i] = new TvdButtonClassic(&bc);
    b->SetName("vdButtonClassic" + std::to_string(i + 1));
    b->SetParent(&bc);
    b->SetCaption(kClassic[i].caption);
    b->SetShape(kClassic[i].shape);
    b->SetOrientation(kClassic[i].orientation);
    b->SetNumGlyphs(0);
    b->SetColor(clBtnFace);
    b->SetDitherColor(clWhite);
    b->SetLayout(TButtonLayout::blGlyphTop);
    b->SetRoundRectBias(25);
    b->SetShadeStyle(TfcShadeStyle::fbsHighlight);
    b->TextOptions()->SetAlignment(taCenter);
    b->TextOptions()->SetVAlignment(vaVCenter);
    bool& pressed = classic_pressed[i];
    // Unlike the hot text, a classic button's hover colour is applied to its face colour, Color().
    // Its hover sound is gated by Freeze, which OnMouseLeave and OnShow set back to true.
    b->OnMouseMove = [b, &pressed, &host](TPersistent*, TShiftState, int, int) {
      if (b->Col2 != clNone) {
        if (!b->MoveColFixed) {
          b->TextCol2 = b->Color();
          b->MoveColFixed = true;
        }
        b->SetColor(pressed ? b->Col1 : b->Col2);
      }
      if (b->Freeze) {
        if (!b->Sound2.empty()) host.PlaySound(b->Sound2);
        b->Freeze = false;
      }
    };
    b->OnMouseDown = [b, &pressed](TPersistent*, TMouseButton, TShiftState, int, int) {
      if (b->Col1 == clNone) return;
      // The face colour is saved again at each press, so release brings back the colour shown just
      // before the press.
      b->TextCol2 = b->Color();
      b->SetColor(b->Col1);
      pressed = true;
    };
    b->OnMouseUp = [b, &pressed](TPersistent*, TMouseButton, TShiftState, int, int) {
      if (b->Col1 == clNone) return;
      b->SetColor(b->TextCol2);
      pressed = false;
    };
    b->OnMouseLeave = [b](TPersistent*) {
      b->Freeze = true;
      if (b->Col2 != clNone) b->SetColor(b->TextCol2);
    };
    b->OnClick = [b, &host](TPersistent*) {
      if (!b->Sound1.empty()) host.PlaySound(b->Sound1);
    };
  }
  // Each showing rearms the hover sound and the saving of the face colour on all four buttons.
  bc.OnShow = [this](TPersistent*) {
    for (TvdButtonClassic* b : classic) {
      b->Freeze = true;
      b->MoveColFixed = false;
    }
  };

  // The picture buttons, sharing their handlers.
  measure = new TImage(&bi);
  measure->SetName("Image");
  measure->SetVisible(false);
  measure->SetParent(&bi);
  measure->SetAutoSize(true);
  for (int i = 0; i < 4; ++i) {
    auto* b = image_buttons[i] = new TvdButtonImage(&bi);
    b->SetName("vdButtonImage" + std::to_string(i + 1));
    b->SetParent(&bi);
    b->SetCaption(b->Name());
    b->SetColor(clNone);
    b->SetTransparentColor(clNone);
    b->SetDitherColor(clWhite);
    b->SetDitherStyle(TfcDitherStyle::dsDither);
    b->SetNumGlyphs(0);
    b->SetShadeStyle(TfcShadeStyle::fbsNormal);
    b->TextOptions()->SetAlignment(taCenter);
    b->TextOptions()->SetVAlignment(vaVCenter);
    // Img2 is a hover picture, loaded on the first move after entry (gated by Move2); Move1 does
    // the same for the hover sound. OnMouseLeave puts back the Img1 picture and rearms both, and
    // OnShow rearms them too.
    b->OnMouseMove = [b, &host](TPersistent*, TShiftState, int, int) {
      if (!b->Img2.empty() && b->Move2) {
        TBitmap picture;
        if (LoadBitmap(picture, b->Img2, host)) b->SetImage(&picture);
        b->Move2 = false;
      }
      if (b->Move1) {
        if (!b->Sound2.empty()) host.PlaySound(b->Sound2);
        b->Move1 = false;
      }
    };
    b->OnMouseLeave = [b, &host](TPersistent*) {
      if (!b->Img2.empty()) {
        TBitmap picture;
        if (LoadBitmap(picture, b->Img1, host)) b->SetImage(&picture);
        b->Move2 = true;
      }
      b->Move1 = true;
    };
    b->OnClick = [b, &host](TPersistent*) {
      if (!b->Sound1.empty()) host.PlaySound(b->Sound1);
    };
  }
  bi.OnShow = [this](TPersistent*) {
    for (TvdButtonImage* b : image_buttons) {
      b->Move1 = true;
      b->Move2 = true;
    }
  };

  // The video player: no file, so its button does nothing.
  video = new TvdPlayerVideo(&pl);
  video->SetName("vdPlayerVideo1");
  video->SetParent(&pl);
  video->SetBounds(8, 8, 353, 265);
  // The video area is laid out again each time the window shows.
  pl.OnShow = [this](TPersistent*) { video->LayoutVideo(); };

  // The picture viewer: a sizeable window; a click on its background tells its size.
  gr.SetBorderStyle(bsSizeable);
  gr.SetBounds(0, 0, 500, 500);
  viewer_image = new TImage(&gr);
  viewer_image->SetName("Im");
  viewer_image->SetParent(&gr);
  viewer_image->SetAutoSize(true);
  viewer_image->SetBounds(2, 2, 10, 10);
  // A click on the background reports the current size as two messages, width first, then height.
  gr.Background()->OnClick = [this, &host](TPersistent*) {
    host.ShowMessage(std::to_string(gr.Width()));
    host.ShowMessage(std::to_string(gr.Height()));
  };
  BuildAbout(program, host);
}

void Previews::Windows::BuildAbout(const std::string& program, PreviewHost& host) {
  // The program's picture: a palette.
  QImage icon(48, 48, QImage::Format_RGB32);
  icon.fill(QColor(0xf4, 0xf8, 0xff));
  {
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xd9, 0xb3, 0x82));
    p.setPen(QPen(QColor(0x7a, 0x4a, 0x1d), 2));
    p.drawEllipse(3, 6, 42, 36);
    const QColor paints[] = {Qt::red, Qt::blue, Qt::yellow, QColor(0x20, 0xa0, 0x40)};
    const QPoint spots[] = {{14, 16}, {26, 12}, {36, 20}, {30, 32}};
    for (int i = 0; i < 4; ++i) {
      p.setBrush(paints[i]);
      p.setPen(Qt::NoPen);
      p.drawEllipse(spots[i], 4, 4);
    }
  }
  auto* picture = new TImage(&about);
  picture->SetName("ProgramIcon");
  picture->SetParent(&about);
  picture->SetBounds(16, 16, 48, 48);
  // The Qt image becomes a TBitmap by way of BMP bytes in memory, since the bitmap is loaded from
  // a byte span.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  icon.save(&buffer, "BMP");
  TBitmap bitmap;
  bitmap.LoadFromBytes(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())));
  picture->Picture()->SetGraphic(&bitmap);
  // Every label is placed at left 16, 267 wide, transparent and word-wrapped at a fixed size; the
  // caller gives top and height.
  auto label = [&](const char* name, const std::string& caption, int top, int height) {
    auto* l = new TfcLabel(&about);
    l->SetName(name);
    l->SetParent(&about);
    l->SetTransparent(true);
    l->SetAutoSize(false);
    l->TextOptions()->SetWordWrap(true);
    l->SetBounds(16, top, 267, height);
    l->SetCaption(caption);
    return l;
  };
  TfcLabel* title = label("ProductName", "Palettier v1.0", 24, 24);
  // Moved to the right of the 48-pixel picture at left 16: 16 + 48 + 12 = 76.
  title->SetBounds(76, 24, 200, 24);
  title->Font()->SetSize(14);
  title->Font()->SetStyle(FontStyles({fsBold}));
  label("Comments",
        Utf8ToCp1251("Редактор стилей для меню: шрифты, цвета, эффекты, картинки и звуки "
                     "каждого вида элементов, с просмотром каждого вида в выбранном стиле."),
        80, 80);
  // The links: blue and underlined, fuchsia under the pointer.
  const struct {
    const char* name;
    const char* caption;
    std::string address;
  } links[] = {
      {"fcLabel6", "Справка по программе", "file://" + program + "help.html"},
      {"fcLabel5", "Написать письмо", "mailto:?subject=Palettier"},
      {"fcLabel18", "Перейти на форум", "file://" + program + "README.md"},
  };
  // Links stack 26 pixels apart, at tops 180, 206 and 232.
  int top = 180;
  for (const auto& link : links) {
    TfcLabel* l = label(link.name, Utf8ToCp1251(link.caption), top, 18);
    top += 26;
    l->Font()->SetColor(clBlue);
    l->Font()->SetStyle(FontStyles({fsUnderline}));
    l->SetCursor(crHandPoint);
    l->OnMouseMove = [l](TPersistent*, TShiftState, int, int) { l->Font()->SetColor(clFuchsia); };
    l->OnMouseLeave = [l](TPersistent*) { l->Font()->SetColor(clBlue); };
    // The address is copied into the handler because the links array is local to this method and
    // is gone once it returns.
    const std::string address = link.address;
    l->OnClick = [&host, address](TPersistent*) { host.OpenAddress(address); };
  }
  auto button = [&](const char* name, const char* caption, int left) {
    auto* b = new TSpeedButton(&about);
    b->SetName(name);
    b->SetParent(&about);
    b->SetFlat(true);
    b->SetCaption(Utf8ToCp1251(caption));
    b->SetBounds(left, 300, 90, 28);
    return b;
  };
  button("OKButton", "OK", 40)->OnClick = [this](TPersistent*) { about.Close(); };
  // The program folder is captured by value for the same reason.
  button("HelpButton", "Помощь", 168)->OnClick = [&host, program](TPersistent*) {
    host.OpenAddress("file://" + program + "help.html");
  };
}

// A 2x2 grid with 4-pixel margins. For 100x50 buttons the lefts are 4 and 108 and the tops 4 and
// 58, and the window becomes 2*100+22 by 2*50+40, that is 222x140.
void Previews::Windows::ArrangeClassic(int width, int height) {
  const int left[] = {4, width + 8, 4, width + 8};
  const int top[] = {4, 4, height + 8, height + 8};
  for (int i = 0; i < 4; ++i) classic[i]->SetBounds(left[i], top[i], width, height);
  bc.SetBounds(bc.Left(), bc.Top(), 2 * width + 22, 2 * height + 40);
}

// Each button keeps its own size. The second column starts after the first button of its row, and
// the second row starts below the button above it.
void Previews::Windows::ArrangeImageButtons() {
  TvdButtonImage** b = image_buttons;
  b[0]->SetBounds(4, 4, b[0]->Width(), b[0]->Height());
  b[1]->SetBounds(b[0]->Width() + 8, 4, b[1]->Width(), b[1]->Height());
  b[2]->SetBounds(4, b[0]->Height() + 8, b[2]->Width(), b[2]->Height());
  b[3]->SetBounds(b[2]->Width() + 8, b[1]->Height() + 8, b[3]->Width(), b[3]->Height());
  // With buttons of 80x40, 60x40, 90x30 and 50x30, the window is max(140, 140) + 15 = 155 wide and
  // max(70, 70) + 35 = 105 high.
  const int width = std::max(b[0]->Width() + b[1]->Width(), b[2]->Width() + b[3]->Width()) + 15;
  const int height =
      std::max(b[0]->Height() + b[2]->Height(), b[1]->Height() + b[3]->Height()) + 35;
  bi.SetBounds(bi.Left(), bi.Top(), width, height);
}

// ---- showing

Previews::Previews(const std::string& program_folder, PreviewHost& host)
    : program_(program_folder), host_(host) {
  // The main form is read before the windows are built and set again afterwards, so it stays
  // whatever it was.
  TForm* main = TForm::MainForm();
  windows_ = std::make_unique<Windows>(program_, host_);
  // The previews are no main form: closing one ends nothing.
  TForm::SetMainForm(main);
}

Previews::~Previews() = default;

// A preview counts as open only while its widget exists and is visible; a closed one leaves shown_
// set but yields nullptr.
PreviewForm* Previews::Open() const {
  return shown_ != nullptr && shown_->Widget() != nullptr && shown_->Widget()->isVisible()
             ? shown_
             : nullptr;
}

void Previews::Present(PreviewForm& form) {
  // Closing the open preview first means at most one window shown through here is open at a time.
  if (PreviewForm* open = Open()) open->Close();
  shown_ = &form;
  form.ShowModal(owner_, headless_);
}

void Previews::Show(const std::string& page, const StyleSettings& s, const std::string& work,
                    const PreviewBackground& background) {
  Windows& w = *windows_;
  PreviewForm* form = nullptr;
  // The first page is matched in both UTF-8 and Windows-1251, and the shapes page with or without
  // a trailing space.
  if (page == "Главные" || page == Utf8ToCp1251("Главные")) {
    form = &w.fon;
  } else if (page == "TextSimple") {
    form = &w.ts;
    ApplyFont(*w.text_simple->Font(), s.static_text);
    ApplyEffect(*w.text_simple->TextOptions(), s.static_text);
    Centre(*w.text_simple, w.ts);
  } else if (page == "TextHot") {
    form = &w.th;
    TvdTextHot& t = *w.text_hot;
    ApplyFont(*t.Font(), s.hot_text);
    // Hot-text sounds are replaced only when found, so a sound from an earlier showing stays when
    // the file is missing.
    if (const std::string sound = Member(work, "ht1.wav"); !sound.empty()) t.Sound1 = sound;
    if (const std::string sound = Member(work, "ht2.wav"); !sound.empty()) t.Sound2 = sound;
    ApplyEffect(*t.TextOptions(), s.hot_text);
    Centre(t, w.th);
    // Taken after ApplyFont, so the saved normal colour is the style's text colour. Col1 or Col2
    // at clNone turns off the press or hover colour.
    t.TextCol2 = t.Font()->Color();
    t.Col1 = s.hot_click_color;
    t.Col2 = s.hot_hover_color;
  } else if (page == "TextMultiline") {
    form = &w.tm;
    ApplyFont(*w.text_mult->Font(), s.memo_text);
    w.text_mult->SetColor(s.memo_back_color);
  } else if (page == "ImageGalery") {
    form = &w.ig;
    w.gallery->SetRunMode(true);
    w.gallery->SetColor(s.gallery_color);
  } else if (page == "Shapes " || page == "Shapes") {
    form = &w.sh;
    // A line width stoi cannot read keeps the value 1; stoi reads leading digits, so "3px" gives
    // 3.
    int width = 1;
    try {
      width = std::stoi(s.shape_line_width);
    } catch (const std::exception&) {
    }
    for (TvdShape* shape : w.shapes) {
      shape->SetBackColor(s.shape_color1);
      shape->SetGradientToColor(s.shape_color2);
      shape->SetOutlineColor(s.shape_outline_color);
      shape->SetOutlineWidth(width);
    }
  } else if (page == "ButtonClassics") {
    form = &w.bc;
    // If the width parses and the height does not, the parsed width is kept with the height 50.
    int width = 100, height = 50;
    try {
      width = std::stoi(s.classic_width);
      height = std::stoi(s.classic_height);
    } catch (const std::exception&) {
    }
    w.ArrangeClassic(width, height);
    // Unlike the hot text, classic sounds are set even when empty, which silences them.
    const std::string sound1 = Member(work, "bc1.wav"), sound2 = Member(work, "bc2.wav");
    for (int i = 0; i < 4; ++i) {
      TvdButtonClassic& b = *w.classic[i];
      ApplyFont(*b.Font(), s.classic_button);
      ApplyEffect(*b.TextOptions(), s.classic_button);
      b.TextCol2 = b.Font()->Color();
      b.Col1 = s.classic_click_color;
      b.Col2 = s.classic_hover_color;
      b.Sound1 = sound1;
      b.Sound2 = sound2;
      b.SetColor(s.classic_back_color);
      // A missing or unreadable bc<n>.bmp leaves the bitmap empty, so the button's glyph is
      // cleared.
      TBitmap glyph;
      const std::string file = Member(work, "bc" + std::to_string(i + 1) + ".bmp");
      if (!file.empty()) LoadBitmap(glyph, file, host_);
      b.SetGlyph(&glyph);
    }
  } else if (page == "ButtonImages") {
    form = &w.bi;
    for (int i = 0; i < 4; ++i) {
      const std::string normal = Member(work, "bi" + std::to_string(i + 1) + ".bmp");
      // A button with no bi<n>.bmp keeps the size, picture and Img1 it had before.
      if (normal.empty()) continue;
      TvdButtonImage& b = *w.image_buttons[i];
      try {
        // The hidden measure image supplies the picture's size, which each button takes before
        // ArrangeImageButtons places them.
        w.measure->Picture()->LoadFromFile(normal);
      } catch (const std::exception& e) {
        host_.ShowError(e.what());
        continue;
      }
      b.SetBounds(b.Left(), b.Top(), w.measure->Picture()->Width(), w.measure->Picture()->Height());
      TBitmap picture;
      if (LoadBitmap(picture, normal, host_)) b.SetImage(&picture);
      b.Img1 = normal;
    }
    w.ArrangeImageButtons();
    const std::string sound1 = Member(work, "bi1.wav"), sound2 = Member(work, "bi2.wav");
    for (int i = 0; i < 4; ++i) {
      TvdButtonImage& b = *w.image_buttons[i];
      const std::string n = std::to_string(i + 1);
      if (const std::string down = Member(work, "bi" + n + "_1.bmp"); !down.empty()) {
        TBitmap picture;
        if (LoadBitmap(picture, down, host_)) b.SetImageDown(&picture);
      }
      // Empty when bi<n>_2.bmp is missing, which turns off the hover picture swap.
      b.Img2 = Member(work, "bi" + n + "_2.bmp");
      b.Sound2 = sound2;
      b.Sound1 = sound1;
      ApplyFont(*b.Font(), s.image_button);
      ApplyEffect(*b.TextOptions(), s.image_button);
    }
  } else if (page == "Players") {
    form = &w.pl;
    w.video->SetColor(s.player_back_color);
  }
  // An unknown page name shows nothing and leaves every window as it was.
  if (form == nullptr) return;
  form->SetPageBackground(background);
  Present(*form);
}

void Previews::ShowAnimation(const std::string& path, const PreviewBackground& background) {
  Windows& w = *windows_;
  // The background is applied before loading, so a failed load returns with the background already
  // changed but nothing shown.
  w.anim.SetPageBackground(background);
  try {
    w.animation->Image()->LoadFromFile(path);
  } catch (const std::exception& e) {
    host_.ShowError(e.what());
    return;
  }
  w.animation->SetBounds(w.animation->Left(), w.animation->Top(), w.animation->Image()->Width(),
                         w.animation->Image()->Height());
  // The element keeps its position and takes the animation's size; the window adds 12 and 30
  // pixels to it.
  w.anim.SetBounds(w.anim.Left(), w.anim.Top(), w.animation->Image()->Width() + 12,
                   w.animation->Image()->Height() + 30);
  Present(w.anim);
}

void Previews::ShowPicture(const std::string& path) {
  Windows& w = *windows_;
  try {
    w.viewer_image->Picture()->LoadFromFile(path);
  } catch (const std::exception& e) {
    host_.ShowError(e.what());
    return;
  }
  // For a 400x300 picture the window becomes 450x330, and the picture sits at left (450 - 400) / 2
  // = 25, top 2.
  const int width = w.viewer_image->Picture()->Width();
  const int height = w.viewer_image->Picture()->Height();
  w.gr.SetBounds(w.gr.Left(), w.gr.Top(), width + 50, height + 30);
  w.viewer_image->SetBounds((w.gr.Width() - width) / 2, 2, width, height);
  Present(w.gr);
}

void Previews::ShowAbout() { Present(windows_->about); }

// The first line is "window <name> <width> <height>", then one "element <name> <class> <left>
// <top> <width> <height>" line per control. With no open preview the list is empty.
std::vector<std::string> Previews::Describe() const {
  std::vector<std::string> lines;
  PreviewForm* form = Open();
  if (form == nullptr) return lines;
  lines.push_back("window " + form->Name() + " " + std::to_string(form->Width()) + " " +
                  std::to_string(form->Height()));
  for (int i = 0; i < form->ControlCount(); ++i) {
    TControl* c = form->Controls(i);
    std::string line = "element " + c->Name() + " " + std::string(c->ClassType().Name()) + " " +
                       std::to_string(c->Left()) + " " + std::to_string(c->Top()) + " " +
                       std::to_string(c->Width()) + " " + std::to_string(c->Height());
    // The type tests are independent, so a control of several of these kinds gets each matching
    // suffix, in this order.
    if (auto* label = dynamic_cast<TfcLabel*>(c)) {
      line += " font " + std::to_string(label->Font()->Color()) + " " +
              std::to_string(label->Font()->Size());
    }
    if (auto* button = dynamic_cast<TfcShapeBtn*>(c)) {
      line += " color " + std::to_string(button->Color()) + " glyph " +
              std::to_string(button->Glyph()->Width()) + "x" +
              std::to_string(button->Glyph()->Height());
    }
    if (auto* button = dynamic_cast<TfcImageBtn*>(c)) {
      line += " image " + std::to_string(button->Image()->Width()) + "x" +
              std::to_string(button->Image()->Height());
    }
    if (auto* image = dynamic_cast<TImage*>(c)) {
      line += " picture " + std::to_string(image->Picture()->Width()) + "x" +
              std::to_string(image->Picture()->Height());
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace menu::palettier
