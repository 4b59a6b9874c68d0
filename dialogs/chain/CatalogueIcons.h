// dialogs/chain/CatalogueIcons.h — the 36 x 36 icons of the filter catalogue, drawn here: a
// rounded tile in a colour of the row with the row name's initials; Input and Output as plugs,
// and a neutral grey tile for a node whose type is not in the catalogue (row -1).
#pragma once
#include <QPixmap>

constexpr int kCatalogueIconSize = 36;

QPixmap CatalogueIcon(int row);
