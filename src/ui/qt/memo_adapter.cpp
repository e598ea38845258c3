// The widget of a memo: a view of its lines that draws only those in view.
#include "ui/controls.h"
#include "ui/qt/control_adapters.h"
#include "ui/qt/form_peer.h"
#include "ui/qt/report_view.h"

namespace ui::qt {

namespace {

class MemoWidgetAdapter : public ControlAdapter {
 public:
  QWidget* Create(QtFormPeer& peer, ui::Control& control, QWidget* parent) const override {
    auto& memo = static_cast<ui::Memo&>(control);
    auto* view = new ReportView(memo, parent);
    peer.Watch(view, memo);
    peer.Watch(view->viewport(), memo);
    return view;
  }
  void Apply(const ui::Control&, QWidget& widget, ui::Property property) const override {
    auto& view = static_cast<ReportView&>(widget);
    switch (property) {
      case ui::Property::Lines:
        view.ShowLines();
        break;
      case ui::Property::LinesAdded:
        view.ShowAddedLines();
        break;
      case ui::Property::TopLine:
        view.ShowTopLine();
        break;
      case ui::Property::Style:
        view.ApplyStyle();
        break;
      default:
        break;
    }
  }
  // Ctrl+C copies the text selected, before any shortcut of the window.
  bool KeepsKey(const QWidget& widget, const QKeyEvent& event) const override {
    return event.matches(QKeySequence::Copy) &&
           static_cast<const ReportView&>(widget).HasSelection();
  }
};

}  // namespace

const ControlAdapter& MemoAdapter() {
  static const MemoWidgetAdapter adapter;
  return adapter;
}

}  // namespace ui::qt
