/** d */
@A package p;
@B class C {}
