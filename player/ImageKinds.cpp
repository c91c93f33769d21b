// How the page loader makes hot pictures, static pictures and animations, and their pointer
// feedback.
#include <ostream>

#include "core/classregistry.h"
#include "elements/vdImageAnimated.h"
#include "elements/vdImageHot.h"
#include "elements/vdImageSimple.h"
#include "player/Headless.h"
#include "player/Main.h"

namespace menu {

namespace {

// An empty state picture (width 0) switches its change off.
bool Has(const TPicture* picture) { return picture->Width() > 0; }

// Showing a state picture copies it into the displayed one; the state picture stays.
void ShowPicture(TImage& image, TPicture* picture) { image.SetPicture(picture); }

TImage& AsImage(TControl& c) { return static_cast<TImage&>(c); }

}  // namespace

void TMainForm::RegisterImageKinds() {
  RegisterStreamClasses({&TvdImageSimple::StaticClassInfo(), &TvdImageHot::StaticClassInfo(),
                         &TvdImageAnimated::StaticClassInfo()});

  RegisterKind("TvdImageSimple", {.freed_with_page = true});
  // Animations run from the moment their page is loaded: a stored Animate of False is never
  // written, so the value set here stands unless the page says otherwise.
  // An animation that stops on its last frame says so in the trace, so scripts can wait for it.
  RegisterKind("TvdImageAnimated",
               {.before = [](TControl& c) { static_cast<TRxGIFAnimator&>(c).SetAnimate(true); },
                .after =
                    [this](TControl& c) {
                      auto& gif = static_cast<TRxGIFAnimator&>(c);
                      gif.OnStop = TNotifyEvent(
                          [this, stored = gif.OnStop, name = c.Name()](TPersistent* sender) {
                            if (stored) stored(sender);
                            Tracer().Line("animation-stop", name);
                          },
                          "AnimationStop");
                    },
                .freed_with_page = true});

  // A hot picture shows PictureMove under the pointer and PictureDown while pressed.
  RegisterKind("TvdImageHot",
               {.owner = ElementKind::Owner::Scene,
                .before = [](TControl& c) { c.SetCursor(crHandPoint); },
                .after = RestingState(
                    [](TControl& c) {
                      TImage& image = AsImage(c);
                      image.SetPictureTemp(image.Picture());
                    },
                    /*freeze=*/true),
                .hot = HotFeedback{
                    .hover =
                        [](TControl& c) {
                          TImage& image = AsImage(c);
                          if (!Has(image.PictureMove())) return;
                          // The normal picture is saved only while it is the one on show (neither
                          // pressed nor hovered): an element pressed before the pointer first moved
                          // over it shows its press picture, and after that its hover picture.
                          if (!c.MoveColFixed && !c.Move2 && c.Freeze) {
                            image.SetPictureTemp(image.Picture());
                            c.MoveColFixed = true;
                          }
                          if (c.Move2) {
                            ShowPicture(image, image.PictureDown());
                          } else if (c.Freeze) {
                            c.Freeze = false;
                            ShowPicture(image, image.PictureMove());
                          }
                        },
                    .press =
                        [](TControl& c) {
                          TImage& image = AsImage(c);
                          if (!Has(image.PictureDown())) return;
                          ShowPicture(image, image.PictureDown());
                          c.Move2 = true;
                        },
                    .shows_press = [](TControl& c) { return Has(AsImage(c).PictureDown()); },
                    .release =
                        [](TControl& c) {
                          // Without a hover picture the normal one comes back: nothing else would
                          // restore it, as hover and leave change nothing then.
                          TImage& image = AsImage(c);
                          const bool hover = c.Move2 && Has(image.PictureMove());
                          ShowPicture(image, hover ? image.PictureMove() : image.PictureTemp());
                          if (hover) c.Freeze = false;  // the hover picture is on show now
                          c.Move2 = false;
                        },
                    .leave =
                        [](TControl& c) {
                          TImage& image = AsImage(c);
                          if (Has(image.PictureMove())) ShowPicture(image, image.PictureTemp());
                          c.Freeze = true;
                        }},
                .freed_with_page = true});

  // The headless dump tells which state a hot picture is in and how far an animation is.
  AddDumpFields("TvdImageHot", [](const TControl& c, std::ostream& out) {
    out << ",\"move1\":" << Json(c.Move1) << ",\"move2\":" << Json(c.Move2)
        << ",\"freeze\":" << Json(c.Freeze);
  });
  AddDumpFields("TvdImageAnimated", [](const TControl& c, std::ostream& out) {
    const auto& gif = static_cast<const TRxGIFAnimator&>(c);
    out << ",\"animate\":" << Json(gif.Animate()) << ",\"frame\":" << gif.FrameIndex()
        << ",\"frames\":" << gif.FrameCount();
  });
}

}  // namespace menu
