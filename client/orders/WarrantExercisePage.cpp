/*
 * Sets up the shared order page with the warrant exercise settings and its own order object.
 */
#include "client/orders/WarrantExercisePage.h"

#include "client/orders/OrderKinds.h"

CWarrantExercisePage::CWarrantExercisePage(CPageServices& owner, COrderPageLinks& links, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, links, parent, waitTimeoutMs, kWarrantExercisePageKind,
               std::make_unique<orders::CWarrantExerciseOrder>()) {}
