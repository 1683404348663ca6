#pragma once
// The one place the task panels take their stored keys and display names from: the vocabulary's
// key and name enumerations, passed on unchanged.

#include "vocabulary/constants/panels/former_panel_names.h"
#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"
#include "vocabulary/constants/panels/keys_graph.h"
#include "vocabulary/constants/panels/keys_model_edit.h"
#include "vocabulary/constants/panels/keys_model_source.h"
#include "vocabulary/constants/panels/keys_office.h"
#include "vocabulary/constants/panels/keys_static.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "vocabulary/constants/panels/panel_names.h"
#include "vocabulary/constants/panels/pivot_option_keys.h"
