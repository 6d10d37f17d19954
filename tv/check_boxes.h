// TCheckBoxes: a cluster of independent on/off items; bit n of `value` is item n, so a cluster
// holds at most 16 items that can be turned on.
#pragma once

#include "tv/cluster.h"

class TCheckBoxes : public TCluster {
  public:
    using TCluster::TCluster;

    void draw() override;
    Boolean mark(int item) override;
    void press(int item) override;
};
