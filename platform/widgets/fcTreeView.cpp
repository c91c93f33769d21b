/*
 * Keeps a tree of TTreeNode objects owned by the control and mirrors it into a QTreeWidget only as
 * far as needed. A node gets a QTreeWidgetItem when ShowNode makes one: for top-level nodes, for
 * children added under a node that already has an item, for the children of expanded nodes, and
 * for the selected node with its ancestors. Each item stores its node's address under
 * Qt::UserRole, which is how the expand signal and NodeAt get from an item back to its node. A
 * node with a filler builds its children the first time Children, Expand or the tree walk asks for
 * them.
 */
#include "platform/widgets/fcTreeView.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>

#include "core/codepage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlProps.h"
#include "platform/vcl/Font.h"

namespace menu {

namespace {

// Presses in the tree reach the control's pointer handlers, as a control's own would.
class PressForwarder : public QObject {
 public:
  // The tree widget is the filter's Qt parent, so the filter is deleted with the widget.
  PressForwarder(TfcTreeView* view, QObject* parent) : QObject(parent), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* me = static_cast<QMouseEvent*>(e);
      auto* viewport = static_cast<QWidget*>(watched);
      // Viewport coordinates become the tree widget's, the same frame NodeAt takes its x and y in.
      const QPoint p = viewport->mapTo(view_->Widget(), me->position().toPoint());
      GuardEvent([&] {
        // Only the right button reports mbRight; every other button, the middle one included,
        // reports mbLeft, with no shift state.
        view_->DispatchMouse(TWinControl::MouseKind::Press,
                             me->button() == Qt::RightButton ? mbRight : mbLeft, 0, p.x(), p.y());
      });
    }
    // Returning false lets the tree still handle the press itself, so selection and opening work
    // as usual.
    return false;
  }

 private:
  TfcTreeView* view_;
};

}  // namespace

// ---- TTreeNode

void TTreeNode::SetText(std::string text) {
  // Setting the same text does nothing, not even an item update.
  if (text_ == text) return;
  text_ = std::move(text);
  if (item_ != nullptr) item_->setText(0, ToQString(text_));
}

void TTreeNode::SetImageIndex(int index) {
  image_index_ = index;
  // ShowNode reapplies text and icon; an index outside the glyph list leaves the item's icon as it
  // was.
  if (view_ != nullptr && item_ != nullptr) view_->ShowNode(*this);
}

void TTreeNode::SetFiller(std::function<void(TTreeNode&)> fill) {
  filler_ = std::move(fill);
  // The node counts as unfilled only while it has a filler; passing an empty function marks it
  // filled, so Fill does nothing.
  filled_ = !filler_;
  if (item_ != nullptr && filler_) {
    item_->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
}

void TTreeNode::Fill() {
  if (filled_) return;
  filled_ = true;
  if (filler_) {
    // The filler is moved out and filled_ is already true before it runs, so a call to Children or
    // AddChild from inside the filler cannot start it a second time.
    auto fill = std::move(filler_);
    filler_ = nullptr;
    fill(*this);
  }
}

const std::vector<std::unique_ptr<TTreeNode>>& TTreeNode::Children() {
  Fill();
  return children_;
}

TTreeNode* TTreeNode::AddChild(std::string text, int image_index) {
  auto node = std::make_unique<TTreeNode>();
  // The child shares the view; it gets an item only when ShowNode makes one.
  node->view_ = view_;
  node->parent_ = this;
  node->text_ = std::move(text);
  node->image_index_ = image_index;
  TTreeNode* added = node.get();
  children_.push_back(std::move(node));
  // Items appear in the window for the top level and for opened folders.
  if (view_ != nullptr && (parent_ == nullptr || item_ != nullptr)) view_->ShowNode(*added);
  return added;
}

void TTreeNode::Expand() {
  Fill();
  expanded_ = true;
  if (item_ != nullptr) item_->setExpanded(true);
}

TTreeNode* TTreeNode::NextSibling() const {
  if (parent_ == nullptr) return nullptr;
  const auto& siblings = parent_->children_;
  // The loop stops one short of the end, so the last sibling, or a node not found, gives nullptr.
  for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
    if (siblings[i].get() == this) return siblings[i + 1].get();
  }
  return nullptr;
}

TTreeNode* TTreeNode::PrevSibling() const {
  if (parent_ == nullptr) return nullptr;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 1; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return siblings[i - 1].get();
  }
  return nullptr;
}

TTreeNode* TTreeNode::LastDescendant() {
  TTreeNode* node = this;
  while (!node->Children().empty()) node = node->children_.back().get();
  return node;
}

TTreeNode* TTreeNode::NextInTree() {
  // Pre-order: the first child, else the nearest following sibling of this node or an ancestor;
  // the climb stops below the invisible root.
  if (!Children().empty()) return children_.front().get();
  for (TTreeNode* node = this; node != nullptr && node->parent_ != nullptr; node = node->parent_) {
    if (TTreeNode* next = node->NextSibling()) return next;
  }
  return nullptr;
}

TTreeNode* TTreeNode::PrevInTree() {
  if (TTreeNode* prev = PrevSibling()) return prev->LastDescendant();
  // The invisible root is no node of the tree.
  return parent_ != nullptr && parent_->parent_ != nullptr ? parent_ : nullptr;
}

// ---- TfcTreeView

const ClassInfo& TfcTreeView::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TfcTreeView> b("TfcTreeView", &TWinControl::StaticClassInfo());
    props::Align(b);
    props::Color(b, clWindow);
    props::Font(b);
    props::Visible(b);
    props::MouseEvents(b);
    return b.Build();
  }();
  return info;
}

TfcTreeView::TfcTreeView(TComponent* owner) : TWinControl(owner) {
  // The root is marked filled so Fill never runs on it, and it never gets an item of its own.
  root_ = std::make_unique<TTreeNode>();
  root_->view_ = this;
  root_->filled_ = true;
}

// The window goes while root_ and its nodes still exist, since members are destroyed after this
// body.
TfcTreeView::~TfcTreeView() { DestroyHandle(); }

TTreeNode* TfcTreeView::First() {
  const auto& top = root_->Children();
  return top.empty() ? nullptr : top.front().get();
}

void TfcTreeView::Clear() {
  // The selection is dropped before the nodes it may point to are freed; tree->clear deletes every
  // item.
  selected_ = nullptr;
  root_->children_.clear();
  if (QTreeWidget* tree = Tree()) tree->clear();
}

void TfcTreeView::SetSelected(TTreeNode* node) {
  selected_ = node;
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return;
  // Its folders open so that the node can be seen.
  for (TTreeNode* up = node != nullptr ? node->parent_ : nullptr; up != nullptr && up->parent_;
       up = up->parent_) {
    up->Expand();
  }
  // ShowNode also makes any missing items of the ancestors, so setCurrentItem gets a real item.
  if (node != nullptr && node->item_ == nullptr) ShowNode(*node);
  tree->setCurrentItem(node != nullptr ? node->item_ : nullptr);
}

void TfcTreeView::SetGlyphs(std::vector<QImage> glyphs) { glyphs_ = std::move(glyphs); }

QTreeWidget* TfcTreeView::Tree() const { return static_cast<QTreeWidget*>(Widget()); }

QWidget* TfcTreeView::CreateWidget(QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setIconSize(QSize(16, 16));
  tree->viewport()->installEventFilter(new PressForwarder(this, tree));
  // An opened folder fills its children then.
  QObject::connect(tree, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* item) {
    auto* node = static_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<void*>());
    if (node == nullptr) return;
    GuardEvent([&] {
      node->Expand();
      for (const auto& child : node->Children()) {
        if (child->item_ == nullptr) ShowNode(*child);
      }
    });
  });
  return tree;
}

void TfcTreeView::WidgetCreated() {
  // Once the window exists, the top-level nodes get their items; ShowNode goes on into every
  // expanded node.
  for (const auto& node : root_->children_) ShowNode(*node);
}

void TfcTreeView::ShowNode(TTreeNode& node) {
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return;
  if (node.item_ == nullptr) {
    // Ancestors without items get them first, so the parent item exists to attach to.
    if (node.parent_ != nullptr && node.parent_ != root_.get() && node.parent_->item_ == nullptr) {
      ShowNode(*node.parent_);
    }
    QTreeWidgetItem* parent_item =
        node.parent_ != nullptr && node.parent_ != root_.get() ? node.parent_->item_ : nullptr;
    node.item_ =
        parent_item != nullptr ? new QTreeWidgetItem(parent_item) : new QTreeWidgetItem(tree);
    // The back-pointer read by NodeAt and the itemExpanded handler.
    node.item_->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&node)));
    // A folder not yet filled shows that it can be opened.
    if (!node.filled_ && node.filler_) {
      node.item_->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
  }
  node.item_->setText(0, ToQString(node.text_));
  if (node.image_index_ >= 0 && node.image_index_ < static_cast<int>(glyphs_.size())) {
    node.item_->setIcon(
        0, QIcon(QPixmap::fromImage(glyphs_[static_cast<std::size_t>(node.image_index_)])));
  }
  // Uses children_ and not Children(), so showing an expanded node never runs a filler.
  if (node.expanded_) {
    for (const auto& child : node.children_) {
      if (child->item_ == nullptr) ShowNode(*child);
    }
    node.item_->setExpanded(true);
  }
}

TTreeNode* TfcTreeView::NodeAt(int x, int y) const {
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return nullptr;
  // itemAt takes viewport coordinates, while x and y are in the tree widget's.
  const QPoint in_viewport = tree->viewport()->mapFrom(tree, QPoint(x, y));
  QTreeWidgetItem* item = tree->itemAt(in_viewport);
  if (item == nullptr) return nullptr;
  // On the glyph or the text, not on the indentation before them.
  const QRect r = tree->visualItemRect(item);
  // A point left of the item's rectangle lies in the indentation, which counts as no node.
  if (in_viewport.x() < r.left()) return nullptr;
  return static_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<void*>());
}

}  // namespace menu
