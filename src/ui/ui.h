#pragma once

// Everything a window needs of the windowing layer.
#include "ui/application.h"
#include "ui/canvas.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/layout.h"
#include "ui/menu.h"
#include "ui/picture.h"
#include "ui/scope_exit.h"
