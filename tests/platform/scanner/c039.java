/// @deprecated
x