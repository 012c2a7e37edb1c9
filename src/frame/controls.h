#pragma once

class QWidget;

namespace frame {

// Locks or releases a panel's controls for editing. For each child of the container, in order, a
// container is handled first (its children), then the child itself by kind:
//  - a line edit (QLineEdit and its subclasses, the numeric edit included) becomes read-only or editable
//    and stays enabled, so its value can still be read and copied;
//  - other edits (spin boxes, date edits, text edits, combo boxes), buttons of every kind (push, tool,
//    check and radio buttons), a group box holding radio buttons (a radio group) and item views (grids)
//    are enabled or disabled;
//  - anything else is left alone.
// The parts inside those controls (a spin box's line edit, a grid's viewport) are not visited, and nor
// are separate windows parented to the container.
void HabilitaControles(QWidget* container, bool habilitado);

} // namespace frame
