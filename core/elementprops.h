#pragma once
// The menu element properties that every visual control carries: click actions, sounds,
// hover and press colours, file-name slots and the page tag. They hold data only; the
// player's handlers, timer, sound routines and page loader give them meaning.
//
// A control class keeps them as public fields with these names and publishes them with
// PublishElementProps. Declared defaults (what a writer leaves out) differ from the initial
// values for Col1, Col2, TextCol2 and Move2: what a page file leaves out keeps the initial one.

#include <cstdint>
#include <string>

#include "core/classbuilder.h"
#include "core/colors.h"
#include "core/stringlist.h"

namespace menu {

struct TElementProps {
  std::string AnotherName;
  bool Hidden = false;
  std::string ToGo;
  std::string Page;
  std::string ToShow;
  std::string ToExecute;
  std::string ToDir;
  bool ToMinimize = false;
  std::string ToPlay;
  std::string Img1;
  std::string Img2;
  std::string Img;
  std::string Sound1;
  std::string Sound2;
  TColor Col1 = clBlack;
  TColor Col2 = clBlack;
  TColor TextCol1 = clBlack;
  TColor TextCol2 = clBlack;
  bool MoveColFixed = false;
  bool Freeze = false;
  bool Move1 = false;
  bool Move2 = false;
  // References only: the control neither creates nor frees these lists.
  TStrings* ToSay = nullptr;
  TStrings* DesignHint = nullptr;
  std::string CompStyle;

  TStrings* GetToSay() const { return ToSay; }
  void SetToSay(TStrings* v) { ToSay = v; }
  TStrings* GetDesignHint() const { return DesignHint; }
  void SetDesignHint(TStrings* v) { DesignHint = v; }
};

// Adds the element properties, in their declaration order, to the table of C (a class that
// derives from TElementProps).
template <class C>
void PublishElementProps(ClassBuilder<C>& b) {
  using P = TElementProps;
  b.Str("AnotherName", &P::AnotherName);
  b.Bool("Hidden", &P::Hidden).Default(0);
  b.Str("ToGo", &P::ToGo);
  b.Str("Page", &P::Page);
  b.Str("ToShow", &P::ToShow);
  b.Str("ToExecute", &P::ToExecute);
  b.Str("ToDir", &P::ToDir);
  b.Bool("ToMinimize", &P::ToMinimize).Default(0);
  b.Str("ToPlay", &P::ToPlay);
  b.Str("Img1", &P::Img1);
  b.Str("Img2", &P::Img2);
  b.Str("Img", &P::Img);
  b.Str("Sound1", &P::Sound1);
  b.Str("Sound2", &P::Sound2);
  b.Color("Col1", &P::Col1).Default(clBlue);
  b.Color("Col2", &P::Col2).Default(clRed);
  b.Color("TextCol1", &P::TextCol1).Default(clBlack);
  b.Color("TextCol2", &P::TextCol2).Default(clYellow);
  b.Bool("MoveColFixed", &P::MoveColFixed).Default(0);
  b.Bool("Freeze", &P::Freeze).Default(0);
  b.Bool("Move1", &P::Move1).Default(0);
  b.Bool("Move2", &P::Move2).Default(1);
  b.Object("ToSay", &P::GetToSay, &P::SetToSay);
  b.Object("DesignHint", &P::GetDesignHint, &P::SetDesignHint);
  b.Str("CompStyle", &P::CompStyle);
}

}  // namespace menu
