# A small engine for the layer check: left and right sit on low, high on both.
set(LAYER_MODULES low left right high)
set(LAYER_CLIENTS game)
set(LAYER_USES_low )
set(LAYER_WRAPS_low SDL)
set(LAYER_USES_left low)
set(LAYER_USES_right low)
set(LAYER_USES_high left right)
