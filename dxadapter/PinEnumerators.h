// dxadapter/PinEnumerators.h — the enumerators of a filter's pins and of a pin's media types.
// The pin enumerator counts the pins when made and at Reset; the type enumerator asks the pin
// position by position and hands out task-memory copies.
#pragma once
#include "platform/com/FilterIntf.h"

class TBaseFilter;
class TBasePin;

IEnumPins* CreatePinEnumerator(TBaseFilter* filter);
IEnumMediaTypes* CreateMediaTypeEnumerator(TBasePin* pin);
