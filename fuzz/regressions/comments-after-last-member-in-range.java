import a.Linked;
/** {@link Linked} */

/** {@link Linked} */
