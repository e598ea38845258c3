#pragma once

#include "calc/regres_poly.h"
#include "graph/courb_aff.h"

// The graph data window: the polynomial calculation window in which a data set whose
// calculation was saved is chosen, and its graph drawn from its coefficient file.
class TFGraphPoly : public TFCalculPoly {
 public:
  explicit TFGraphPoly(TFAffGraph& affGraph);
  ~TFGraphPoly() override;

  void FormActivate() override;
  void FlbListDonClick() override;
  void BtChargeDonClick() override;
  void BtGrapheClick() override;

 private:
  TFAffGraph& affGraph_;
};
