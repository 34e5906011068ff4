Pexscript v1.0
page
label(4,10,200,"Name, "as you like":")
tbox("who","nobody",4,30,150,19)
selecter(110,60,"who","GIF pictures","gif")
colour(300,120,"who")
image(400,0,96,96,"my, picture.png")
page
check("bold",6,5,120,"Bold","<B>","plain, simple")
list("size",6,40,80,60,"1","2","three")
files("a.gif","b.class")
html
<P>who% bold% size%</P>
{/SKELETON}
