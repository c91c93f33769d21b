#pragma once
// TfcTreeView: a tree of nodes, each with a text, two data strings and the index of its glyph
// in the view's glyph list. The nodes are the control's own; the window (a QTreeWidget) shows
// them. A node may fill its children only when they are first needed, so that a large tree
// opens at once.

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace menu {

class TfcTreeView;

class TTreeNode {
 public:
  const std::string& Text() const { return text_; }  // Windows-1251
  void SetText(std::string text);
  std::string data1, data2;  // what the program keeps with the node
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index);
  TTreeNode* Parent() const { return parent_; }

  // The children, filled on first use when the node has a filler.
  const std::vector<std::unique_ptr<TTreeNode>>& Children();
  TTreeNode* AddChild(std::string text, int image_index);
  // `fill` runs once, the first time the children are asked for; until then the node shows
  // that it can be opened.
  void SetFiller(std::function<void(TTreeNode&)> fill);

  bool Expanded() const { return expanded_; }
  void Expand();

  // Tree order, as the tree shows it with every folder open.
  TTreeNode* NextInTree();
  TTreeNode* PrevInTree();

 private:
  friend class TfcTreeView;
  TTreeNode* NextSibling() const;
  TTreeNode* PrevSibling() const;
  TTreeNode* LastDescendant();
  void Fill();

  TfcTreeView* view_ = nullptr;
  TTreeNode* parent_ = nullptr;
  std::string text_;
  int image_index_ = 0;
  bool expanded_ = false;
  bool filled_ = false;
  std::function<void(TTreeNode&)> filler_;
  std::vector<std::unique_ptr<TTreeNode>> children_;
  QTreeWidgetItem* item_ = nullptr;
};

class TfcTreeView : public TWinControl {
 public:
  explicit TfcTreeView(TComponent* owner);
  ~TfcTreeView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // The top-level nodes (the invisible root's children).
  TTreeNode& Root() { return *root_; }
  TTreeNode* First();
  void Clear();
  TTreeNode* Selected() const { return selected_; }
  void SetSelected(TTreeNode* node);
  // The glyphs the nodes' image indices name.
  void SetGlyphs(std::vector<QImage> glyphs);
  // The node whose glyph or text lies at (x, y) in the control, if any.
  TTreeNode* NodeAt(int x, int y) const;

  QTreeWidget* Tree() const;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;

 private:
  friend class TTreeNode;
  void ShowNode(TTreeNode& node);  // makes the node's item in the window
  std::unique_ptr<TTreeNode> root_;
  TTreeNode* selected_ = nullptr;
  std::vector<QImage> glyphs_;
};

}  // namespace menu
