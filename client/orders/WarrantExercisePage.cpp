#include "client/orders/WarrantExercisePage.h"

#include "client/orders/OrderKinds.h"

CWarrantExercisePage::CWarrantExercisePage(COrderPageOwner& owner, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, parent, waitTimeoutMs, kWarrantExercisePageKind,
               std::make_unique<orders::CWarrantExerciseOrder>()) {}
